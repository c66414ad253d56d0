// DRAVInspect's table: every picture of every enhancement layer as the
// decision saw it, and a summary row per layer, against the documented
// worked example and against the reference model on generated scenarios.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Expectations.h"
#include "KnapsackRules.h"

namespace
{
const std::string HEADER =
    "layer\tframe\tdecision\tbits_with\tbits_without\tshared\tweight\tprice\twhy\tratio\tratio_line"
    "\tanchor\tbudget\tcapacity\tshift\twith_ma\twith_ma_percent\twithout_ma\twithout_ma_percent"
    "\twarning\tway\n";
// The summary's columns on a picture row, then the way of a picture the
// knapsack never saw.
const std::string NO_SUMMARY = "\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-";
const std::string NO_WAY = NO_SUMMARY + "\t-\n";

TEST(InspectTable, TheTwoLayerExample)
{
  // Layer 0 holds frames 0 and 2 at (1000, 1000) and (400, 400); layer 1,
  // ratio 1.1 on line 15, holds (800, 1100), (300, 300), (700, 1000),
  // (300, 300). Anchor 3500, budget 3850; candidates 0 (weight 300, price
  // 1000 - 300) and 2 (300, 400 - 300) share 350 bits of room, and the
  // first, of the higher price, drops prediction.
  TempFolder cFolder;
  writeScenario(cFolder, twoLayerScenario());
  const RunResult cResult = runInspect(cFolder, {"cfg.txt"});
  expectExit(cResult, 0);
  EXPECT_EQ(cResult.strOut,
            HEADER + "1\t0\t1\t800\t1100\t1\t300\t700\tchosen-by-knapsack" + NO_SUMMARY +
                "\ttable\n" + "1\t1\t0\t300\t300\t0\t-\t-\tnot-shared" + NO_WAY +
                "1\t2\t0\t700\t1000\t1\t300\t100\tleft-by-knapsack" + NO_SUMMARY + "\ttable\n" +
                "1\t3\t0\t300\t300\t0\t-\t-\tnot-shared" + NO_WAY +
                "1\tall\t-\t-\t-\t-\t-\t-\t-\t1.1\t15\t3500\t3850\t350\t0\t3800\t108.57\t2800\t80."
                "00\t0\t-\n");
}

TEST(InspectTable, EveryClassAndTheWarning)
{
  // Input rate 4 over layers at 1, 2 and 4. Layer 1: its one candidate
  // fits the 360 bits of room. Layer 2, ratio 1.0: 0 and 2 are candidates,
  // 1 and 3 not shared; the walk leaves 2900 - 3200 = -300, so both
  // candidates keep prediction under the warning, capacity 0.
  const Scenario cScenario{
      "3",
      "4",
      "4",
      {layerFromPairs("1.0", "1", {{1000, 1000}}),
       layerFromPairs("1.2", "2", {{500, 800}, {300, 350}}),
       layerFromPairs("1.0", "4", {{400, 600}, {200, 200}, {300, 500}, {200, 200}})}};
  TempFolder cFolder;
  writeScenario(cFolder, cScenario);
  const RunResult cResult = runInspect(cFolder, {"cfg.txt"});
  expectExit(cResult, 0);
  // Layer 1 carried forward: (1800, 800) at 0, (300, 350) at 2 as read.
  // Layer 1's one candidate is of one price per weight, as one item always
  // is: the subset sum; at capacity 0 each of layer 2's is too heavy.
  EXPECT_EQ(cResult.strOut,
            HEADER + "1\t0\t1\t500\t800\t1\t300\t700\tchosen-by-knapsack" + NO_SUMMARY +
                "\tsubset-sum\n" + "1\t2\t0\t300\t350\t0\t-\t-\tnot-shared" + NO_WAY +
                "1\tall\t-\t-\t-\t-\t-\t-\t-\t1.2\t15\t1800\t2160\t360\t0\t2100\t116.67\t1100\t61."
                "11\t0\t-\n" +
                "2\t0\t0\t400\t600\t1\t200\t600\tleft-by-knapsack" + NO_SUMMARY + "\ttoo-heavy\n" +
                "2\t1\t0\t200\t200\t0\t-\t-\tnot-shared" + NO_WAY +
                "2\t2\t0\t300\t500\t1\t200\t150\tleft-by-knapsack" + NO_SUMMARY + "\ttoo-heavy\n" +
                "2\t3\t0\t200\t200\t0\t-\t-\tnot-shared" + NO_WAY +
                "2\tall\t-\t-\t-\t-\t-\t-\t-\t1\t22\t2900\t2900\t0\t0\t3200\t110.34\t2250\t77."
                "59\t1\t-\n");

  // Decided without the knapsack: 0 needs fewer bits without, 2 the same
  // bits, 1 exactly the chain below more.
  const Scenario cClear{"2",
                        "3",
                        "1",
                        {layerFromPairs("1.0", "1", {{1000, 1000}, {300, 300}, {1000, 1000}}),
                         layerFromPairs("1.0", "1", {{800, 700}, {500, 800}, {900, 900}})}};
  writeScenario(cFolder, cClear);
  const std::vector<TableRow> acRows = readTable(runInspect(cFolder, {"cfg.txt"}).strOut);
  ASSERT_EQ(acRows.size(), 4u);
  EXPECT_EQ(acRows[0].at("why"), "free-to-drop");
  EXPECT_EQ(acRows[1].at("why"), "costs-more-than-it-saves");
  EXPECT_EQ(acRows[2].at("why"), "free-to-drop");
  EXPECT_EQ(acRows[1].at("weight") + acRows[1].at("price"), "--");
}

TEST(InspectTable, ACandidateThatABoundFixesSaysSo)
{
  // Both layers at the input rate; layer 0's pairs are weight + price, so
  // the five candidates are, in (weight, price): A (100, 100000), then
  // B (100000, 100001), C (120000, 120003), D (90000, 90002) and
  // E (80000, 80001), each about one price per weight. The anchor is 2^21
  // and the ratio 1.125: 262144 bits of room, no halving, and a table of
  // 5 x 262145 cells, enough for the bounds to run. Filling by price per
  // weight takes A, C and D (310005); without A the rest cannot reach that
  // (262144 bits at most about one price per weight), so a bound fixes A
  // in. The best set is A, B and C (320004).
  const Scenario cScenario{"2",
                           "5",
                           "1",
                           {layerFromPairs("1.0", "1",
                                           {{100100, 100100},
                                            {200001, 200001},
                                            {240003, 240003},
                                            {180002, 180002},
                                            {160001, 160001}}),
                            layerFromPairs("1.125", "1",
                                           {{243409, 243509},
                                            {243409, 343409},
                                            {243409, 363409},
                                            {243409, 333409},
                                            {243409, 323409}})}};
  TempFolder     cFolder;
  writeScenario(cFolder, cScenario);
  const RunResult cResult = runInspect(cFolder, {"cfg.txt"});
  expectExit(cResult, 0);
  const std::vector<TableRow> acRows = readTable(cResult.strOut);
  ASSERT_EQ(acRows.size(), 6u);
  EXPECT_EQ(acRows[5].at("capacity"), "262144");
  EXPECT_EQ(acRows[0].at("way"), "bound");
  const char* const apcDecisions[] = {"1", "1", "1", "0", "0"};
  for (size_t uiFrame = 0; uiFrame < 5; uiFrame++)
  {
    SCOPED_TRACE("frame " + std::to_string(uiFrame));
    EXPECT_EQ(acRows[uiFrame].at("decision"), apcDecisions[uiFrame]);
    EXPECT_EQ(acRows[uiFrame].at("why"),
              apcDecisions[uiFrame][0] == '1' ? "chosen-by-knapsack" : "left-by-knapsack");
  }
}

// A candidate whose price the halvings bring to 0 is never taken, and says
// so first, also where its weight is above the capacity. Both layers at one
// picture per second, ratio 1: frame 0 a candidate of weight 700,000 and
// price 700,003 - 700,000 = 3; frame 1 needs 600,000 bits fewer without
// prediction, which leaves the capacity 600,000 (anchor 1,301,153, the
// walk taking 701,153). Two halvings: capacity 150,000, the candidate's
// weight 175,000 and its price 0.
TEST(InspectTable, APriceOfZeroComesBeforeTooHeavy)
{
  const Scenario cScenario{"2",
                           "2",
                           "1",
                           {layerFromPairs("1.0", "1", {{700003, 700003}, {1000, 1000}}),
                            layerFromPairs("1.0", "1", {{100, 700100}, {600050, 50}})}};
  TempFolder     cFolder;
  writeScenario(cFolder, cScenario);
  const RunResult cResult = runInspect(cFolder, {"cfg.txt"});
  expectExit(cResult, 0);
  const std::vector<TableRow> acRows = readTable(cResult.strOut);
  ASSERT_EQ(acRows.size(), 3u);
  EXPECT_EQ(acRows[2].at("capacity"), "150000");
  EXPECT_EQ(acRows[2].at("shift"), "2");
  EXPECT_EQ(acRows[0].at("weight"), "175000");
  EXPECT_EQ(acRows[0].at("price"), "0");
  EXPECT_EQ(acRows[0].at("why"), "left-by-knapsack");
  EXPECT_EQ(acRows[0].at("way"), "price-0");
  EXPECT_EQ(acRows[1].at("why"), "free-to-drop");
}

// The model's report line that begins with strLabel, its value without "%".
std::string reportValue(const std::string& strReport, const std::string& strLabel)
{
  const size_t uiAt = strReport.find(strLabel);
  if (uiAt == std::string::npos)
  {
    return "(none)";
  }
  const size_t uiStart = uiAt + strLabel.size();
  const size_t uiEnd = strReport.find_first_of("%\n", uiStart);
  return strReport.substr(uiStart, uiEnd - uiStart);
}

// The model's expectation for one picture row.
void expectPictureRow(const TableRow& rcRow, const ModelRun& rcModel, size_t uiLayer,
                      uint32_t uiFrame)
{
  const reference::Settings&     rcSettings = rcModel.cSettings;
  const reference::LayerOutcome& rcLayer = rcModel.cDecided.acLayers[uiLayer - 1];
  const reference::BitPair&      rPair = rcModel.cRead.aaPairs[uiLayer][uiFrame];
  const int32_t                  iDecision = rcModel.cDecided.cTables.aaiDecision[uiLayer][uiFrame];
  const bool bShared = uiFrame % (rcSettings.uiInFps / rcSettings.auiFps[uiLayer - 1]) == 0;
  SCOPED_TRACE("layer " + std::to_string(uiLayer) + " frame " + std::to_string(uiFrame));
  EXPECT_EQ(rcRow.at("frame"), std::to_string(uiFrame));
  EXPECT_EQ(rcRow.at("bits_with"), std::to_string(rPair.first));
  EXPECT_EQ(rcRow.at("bits_without"), std::to_string(rPair.second));
  EXPECT_EQ(rcRow.at("shared"), bShared ? "1" : "0");
  EXPECT_EQ(rcRow.at("decision"), std::to_string(iDecision));
  const std::vector<uint32_t>& auiFrames = rcLayer.auiFrame;
  const size_t                 uiCandidate =
      std::find(auiFrames.begin(), auiFrames.end(), uiFrame) - auiFrames.begin();
  if (uiCandidate < auiFrames.size())
  {
    EXPECT_EQ(rcRow.at("weight"), std::to_string(rcLayer.cInstance.aiWeight[uiCandidate]));
    EXPECT_EQ(rcRow.at("price"), std::to_string(rcLayer.cInstance.aiPrice[uiCandidate]));
    EXPECT_EQ(rcRow.at("why"),
              rcLayer.aiChosen[uiCandidate] == 1 ? "chosen-by-knapsack" : "left-by-knapsack");
    // Where the knapsack needs no table, the candidate alone says how.
    const std::string& strWay = rcRow.at("way");
    const std::string  strWithout = reference::wayWithoutTable(
         rcLayer.cInstance.aiWeight[uiCandidate], rcLayer.cInstance.aiPrice[uiCandidate],
         rcLayer.cInstance.iCapacity);
    if (!strWithout.empty())
    {
      EXPECT_EQ(strWay, strWithout);
    }
    else
    {
      EXPECT_TRUE(strWay == "table" || strWay == "subset-sum" || strWay == "bound" ||
                  strWay == "equal-items")
          << strWay;
    }
    return;
  }
  EXPECT_EQ(rcRow.at("way"), "-");
  EXPECT_EQ(rcRow.at("weight"), "-");
  EXPECT_EQ(rcRow.at("why"), !bShared         ? "not-shared"
                             : iDecision == 1 ? "free-to-drop"
                                              : "costs-more-than-it-saves");
}

void expectSummaryRow(const TableRow& rcRow, const ModelRun& rcModel, size_t uiLayer)
{
  const reference::LayerOutcome& rcLayer = rcModel.cDecided.acLayers[uiLayer - 1];
  SCOPED_TRACE("summary of layer " + std::to_string(uiLayer));
  EXPECT_EQ(rcRow.at("ratio_line"), std::to_string(8 + 7 * uiLayer));
  EXPECT_EQ(rcRow.at("anchor"), std::to_string(rcModel.cRead.aiTotals[uiLayer]));
  EXPECT_EQ(rcRow.at("budget"), std::to_string(rcLayer.iBudget));
  EXPECT_EQ(rcRow.at("capacity"), std::to_string(rcLayer.cInstance.iCapacity));
  EXPECT_EQ(rcRow.at("shift"), std::to_string(rcLayer.iShift));
  EXPECT_EQ(rcRow.at("with_ma"), std::to_string(rcLayer.llWithMA));
  EXPECT_EQ(rcRow.at("without_ma"), std::to_string(rcLayer.llWithoutMA));
  EXPECT_EQ(rcRow.at("with_ma_percent"),
            reportValue(rcLayer.strOut, "Ratio (theoretical bits with MA/anchor bits) : "));
  EXPECT_EQ(rcRow.at("without_ma_percent"),
            reportValue(rcLayer.strOut, "Ratio (theoretical bits without MA/anchor bits) : "));
  EXPECT_EQ(rcRow.at("warning"), rcLayer.bTooTight ? "1" : "0");
}

TEST(InspectTable, GeneratedScenariosAgreeWithTheReferenceModelAndTheLists)
{
  forEachGeneratedScenario(
      [](const Scenario& rcScenario, const ModelRun& rcModel, const TempFolder& rcFolder)
      {
        const std::vector<TableRow> acRows = readTable(runInspect(rcFolder, {"cfg.txt"}).strOut);
        size_t                      uiRow = 0;
        for (size_t uiLayer = 1; uiLayer < rcScenario.acLayers.size(); uiLayer++)
        {
          const uint32_t uiStep = rcModel.cSettings.uiInFps / rcModel.cSettings.auiFps[uiLayer];
          for (uint32_t i = 0; i < rcModel.cSettings.uiFrameNum && uiRow < acRows.size();
               i += uiStep)
          {
            expectPictureRow(acRows[uiRow++], rcModel, uiLayer, i);
          }
          ASSERT_TRUE(uiRow < acRows.size());
          expectSummaryRow(acRows[uiRow++], rcModel, uiLayer);
        }
        EXPECT_EQ(uiRow, acRows.size());
        EXPECT_EQ(listsOfTable(acRows), rcModel.astrLists);

        const RunResult cAnalyser = runAnalyser(rcFolder, {"cfg.txt"});
        EXPECT_EQ(cAnalyser.iExitStatus, 0);
        EXPECT_EQ(withoutWarnings(cAnalyser.strErr), ""); // the model tells no warnings
        for (size_t uiLayer = 1; uiLayer <= rcModel.astrLists.size(); uiLayer++)
        {
          EXPECT_EQ(rcFolder.read(decisionsName(uiLayer)), listsOfTable(acRows)[uiLayer - 1]);
        }
      });
}
} // namespace
