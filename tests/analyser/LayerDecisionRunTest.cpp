// Deciding enhancement layers end to end: classification, budget, scaling,
// knapsack, report and decision lists, on worked cases and against the
// reference model, and the budgets and sums the run turns away.
#include <string>
#include <vector>

#include "Expectations.h"
#include "GeneratedScenarios.h"
#include "ModelOfScenario.h"

namespace
{
const std::string WARNING_LAYER_1 = "\n Warning : The constrain is too tight on layer 1\n";
const std::string WARNING_LAYER_2 = "\n Warning : The constrain is too tight on layer 2\n";

struct DecisionCase
{
  const char*              pcName;
  Scenario                 cScenario;
  std::string              strExpectedOut;      ///< after the banner
  std::vector<std::string> astrExpectedLists;   ///< layers 1 and up
  std::string              strExpectedErr = ""; ///< the warnings, where the case has any
};

#ifdef NDEBUG
const bool RELEASE = true;
#else
const bool RELEASE = false;
#endif

// The warnings of bit count files that are all empty, layer by layer, each
// layer with its number of pictures.
std::string emptyFiles(const std::vector<int>& aiPictures)
{
  std::string strWarnings;
  for (int iLayer = 0; iLayer < static_cast<int>(aiPictures.size()); iLayer++)
  {
    const int         iPictures = aiPictures[iLayer];
    const std::string strHolds =
        "0 values for " + std::to_string(iPictures) + (iPictures == 1 ? " picture" : " pictures");
    for (const bool bWith : {false, true})
    {
      strWarnings +=
          configWarning(fileLine(iLayer, bWith),
                        lengthText(iLayer, bWith, strHolds, "every picture is read as 0 bits"));
    }
  }
  return strWarnings;
}

std::vector<DecisionCase> decisionCases()
{
  return {
      {"two candidates, one fits",
       twoLayerScenario(),
       reportText(1, 3500, "110.00", 3800, "108.57", 2800, "80.00"),
       {"0\n"}},
      {"budget below zero on the upper layer",
       {"3",
        "4",
        "4",
        {layerFromPairs("1.0", "1", {{1000, 1000}}),
         layerFromPairs("1.2", "2", {{500, 800}, {300, 350}}),
         layerFromPairs("1.0", "4", {{400, 600}, {200, 200}, {300, 500}, {200, 200}})}},
       reportText(1, 1800, "120.00", 2100, "116.67", 1100, "61.11") + WARNING_LAYER_2 +
           reportText(2, 2900, "100.00", 3200, "110.34", 2250, "77.59"),
       {"0\n", ""}},
      {"scaled budget and a tie between pictures",
       {"2",
        "3",
        "1",
        {layerFromPairs("1.0", "1", {{500000, 500000}, {400000, 400000}, {300000, 300000}}),
         layerFromPairs("1.2", "1", {{700000, 1100001}, {600000, 900002}, {500000, 600003}})}},
       reportText(1, 3000000, "120.00", 3400005, "113.33", 2700005, "90.00"),
       {"1\n2\n"}},
      {"single candidate that fits",
       {"2",
        "2",
        "2",
        {layerFromPairs("1.0", "1", {{5000, 5000}}),
         layerFromPairs("1.25", "2", {{3000, 4000}, {1000, 1000}})}},
       reportText(1, 9000, "125.00", 10000, "111.11", 5000, "55.56"),
       {"0\n"}},
      {"single candidate that does not fit",
       {"2",
        "2",
        "2",
        {layerFromPairs("1.0", "1", {{5000, 5000}}),
         layerFromPairs("1.1", "2", {{3000, 4000}, {1000, 1000}})}},
       reportText(1, 9000, "110.00", 9000, "100.00", 9000, "100.00"),
       {""}},
      {"equal candidates",
       {"2",
        "2",
        "1",
        {layerFromPairs("1.0", "1", {{1000, 1000}, {1000, 1000}}),
         layerFromPairs("1.075", "1", {{1000, 1200}, {1000, 1200}})}},
       reportText(1, 4000, "107.50", 4200, "105.00", 3200, "80.00"),
       {"1\n"}},
      {"decided without the knapsack",
       {"2",
        "3",
        "1",
        {layerFromPairs("1.0", "1", {{1000, 1000}, {300, 300}, {1000, 1000}}),
         layerFromPairs("1.0", "1", {{800, 700}, {500, 800}, {900, 900}})}},
       reportText(1, 4500, "100.00", 4400, "97.78", 2400, "53.33"),
       {"0\n2\n"}},
      {"anchor rounded to single precision",
       {"2",
        "1",
        "1",
        {layerFromPairs("1.0", "1", {{16777000, 16777000}}),
         layerFromPairs("1.0", "1", {{217, 217}})}},
       WARNING_LAYER_1 + reportText(1, 16777217, "100.00", 16777217, "100.00", 217, "0.00"),
       {"0\n"}},
      // 2^23 + 1 bits: single precision holds the anchor and the product
      // with a ratio of 1.0 exactly, but not the half added to them; the
      // half added in double keeps the odd budget 8388609. The walk takes
      // all of it, so the candidate of weight 1 stays out; a budget one bit
      // larger would let it in.
      {"odd budget between 2^23 and 2^24 is not rounded up",
       {"2",
        "1",
        "1",
        {layerFromPairs("1.0", "1", {{8388608, 2}}), layerFromPairs("1.0", "1", {{1, 2}})}},
       reportText(1, 8388609, "100.00", 8388609, "100.00", 3, "0.00"),
       {""}},
      {"budget of 1.05 x 10 bits differs between the builds",
       {"2",
        "1",
        "1",
        {layerFromPairs("1.0", "1", {{4, 4}}), layerFromPairs("1.05", "1", {{6, 7}})}},
       RELEASE ? reportText(1, 10, "105.00", 11, "110.00", 7, "70.00")
               : reportText(1, 10, "105.00", 10, "100.00", 10, "100.00"),
       {RELEASE ? "0\n" : ""}},
      {"layer at four times the rate below, frame count no multiple of the step",
       {"2",
        "7",
        "4",
        {layerFromPairs("1.0", "1", {{100, 150}, {100, 150}}),
         layerFromPairs("1.5", "4", {{10, 30}, {5, 5}, {5, 5}, {5, 5}, {10, 12}, {5, 5}, {5, 5}})}},
       reportText(1, 245, "150.00", 267, "108.98", 67, "27.35"),
       {"0\n4\n"}},
      // 1.5 x 524288 leaves 786432 - 2 x 262144 = 262144 after the walk: not
      // above the largest capacity, so nothing is halved and only one of the
      // weights 131073 and 131072 fits; prices 131071 and 131072 pick index 1.
      // Halved once, both would fit: 262145 bits of weight in 262144 of room.
      {"budget of exactly 262144 after the walk is not halved",
       {"2",
        "2",
        "1",
        {layerFromPairs("1.0", "1", {{262144, 262144}, {262144, 262144}}),
         layerFromPairs("1.5", "1", {{0, 131073}, {0, 131072}})}},
       reportText(1, 524288, "150.00", 655360, "125.00", 393216, "75.00"),
       {"1\n"}},
      // Budget 2 x 262145 leaves 262145 after the walk: halved once, the
      // capacity is 131072 and the candidate's weight 262145 rounds down to
      // 131072, so it still fits (price 2, halved to 1); rounded up it would
      // not.
      {"scaled weight rounded down still fits the scaled budget",
       {"2",
        "1",
        "1",
        {layerFromPairs("1.0", "1", {{262145, 262147}}),
         layerFromPairs("2.0", "1", {{0, 262145}})}},
       reportText(1, 262145, "200.00", 524290, "200.00", 262145, "100.00"),
       {"0\n"},
       configWarning(15, "ratio 2 of layer 1: did you mean 1.02?")},
      // The picture drops prediction (it needs fewer bits without): with MA
      // 1482 + 43 = 1525, without MA 1482, anchor 43 + 2964 = 3007. In single
      // precision 152500 / 3007 rounds to 50.715000..., shown 50.72, and
      // 148200 / 3007 to 49.284999..., shown 49.28; the exact quotients
      // 50.714998... and 49.285001... would show 50.71 and 49.29.
      {"single-precision percentages round where the exact ones would not",
       {"2",
        "1",
        "1",
        {layerFromPairs("1.0", "1", {{43, 43}}), layerFromPairs("1.0", "1", {{2964, 1482}})}},
       reportText(1, 3007, "100.00", 1525, "50.72", 1482, "49.28"),
       {"0\n"}},
      // The picture drops prediction: with MA 47 + 100, without MA 47,
      // anchor 160. 47 x 100 = 4700 and 4700 / 160 = 29.375 are exact in
      // single precision, and the tie shows as 29.38 (14700 / 160 = 91.875
      // as 91.88); dividing first, 47 / 160 is not exact, and times 100 it
      // lies below 29.375.
      {"percentages multiply by 100 before they divide",
       {"2",
        "1",
        "1",
        {layerFromPairs("1.0", "1", {{100, 100}}), layerFromPairs("1.0", "1", {{60, 47}})}},
       reportText(1, 160, "100.00", 147, "91.88", 47, "29.38"),
       {"0\n"}},
      // Index 1 is not shared: the walk takes its slot 0 (40), whatever its
      // slot 1 (10), and never decides it. Budget 190 - 150 - 40 leaves 0, so
      // the candidate at index 0 (weight 10) stays out.
      {"picture not shared that needs fewer bits without prediction",
       {"2",
        "2",
        "2",
        {layerFromPairs("1.0", "1", {{100, 100}}),
         layerFromPairs("1.0", "2", {{50, 60}, {40, 10}})}},
       reportText(1, 190, "100.00", 190, "100.00", 190, "100.00"),
       {""}},
      // Both candidates weigh 10 and 12 bits of room fit one. Prices from the
      // lower slot 1: 300 - 10 = 290 and 150 - 10 = 140, so index 0 drops
      // prediction; slot 0 would have given 90 and 190 and picked index 1.
      {"candidate's price comes from slot 1 of the layer below",
       {"2",
        "2",
        "1",
        {layerFromPairs("1.0", "1", {{100, 300}, {200, 150}}),
         layerFromPairs("1.03", "1", {{50, 60}, {50, 60}})}},
       reportText(1, 400, "103.00", 410, "102.50", 260, "65.00"),
       {"0\n"}},
      // The largest frame count the checks accept, with its full tables. Steps
      // 2^23 and 2^22: layer 0 holds 0 and 8388608, layer 1 four pictures.
      // Index 8388608 needs fewer bits without prediction; the candidate at
      // 0 (weight 10, price 90) fits the 10 bits that the walk leaves.
      {"largest frame count accepted, 2^24",
       {"2",
        "16777216",
        "8388608",
        {layerFromPairs("1.0", "1", {{100, 100}, {100, 100}}),
         layerFromPairs("1.0", "2", {{50, 60}, {10, 10}, {50, 40}, {10, 10}})}},
       reportText(1, 320, "100.00", 320, "100.00", 120, "37.50"),
       {"0\n8388608\n"}},
      {"all data files empty: anchor 0",
       {"3",
        "4",
        "4",
        {ScenarioLayer{"1.0", "1", "", ""}, ScenarioLayer{"1.0", "2", "", ""},
         ScenarioLayer{"1.3", "4", "", ""}}},
       reportText(1, 0, "100.00", 0, "-nan", 0, "-nan") +
           reportText(2, 0, "130.00", 0, "-nan", 0, "-nan"),
       {"0\n", "0\n2\n"},
       emptyFiles({1, 2, 4})},
      {"anchor 0 with sums below it",
       {"2",
        "2",
        "2",
        {layerFromPairs("1.0", "1", {{5, 5}}), layerFromPairs("1.0", "2", {{-12, -13}, {7, 7}})}},
       reportText(1, 0, "100.00", -1, "-inf", -6, "-inf"),
       {"0\n"}},
  };
}

TEST(LayerDecision, WorkedCasesReportAndWriteTheirLists)
{
  for (const DecisionCase& rcCase : decisionCases())
  {
    SCOPED_TRACE(rcCase.pcName);
    TempFolder cFolder;
    writeScenario(cFolder, rcCase.cScenario);
    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
    expectExit(cResult, 0, rcCase.strExpectedErr);
    EXPECT_EQ(cResult.strOut, BANNER + rcCase.strExpectedOut);
    for (size_t uiLayer = 1; uiLayer <= rcCase.astrExpectedLists.size(); uiLayer++)
    {
      EXPECT_EQ(cFolder.read(decisionsName(uiLayer)), rcCase.astrExpectedLists[uiLayer - 1])
          << "layer " << uiLayer;
    }
    EXPECT_FALSE(cFolder.exists(decisionsName(0)));
    expectInspectLists(cFolder, rcCase.astrExpectedLists);
  }
}

TEST(LayerDecision, SixLayersAreDecidedInOrder)
{
  // Every layer at the input rate: each picture is shared and costs nothing
  // to drop, so every list holds every index, and each report follows the
  // one before.
  Scenario    cScenario{"6", "2", "1", {}};
  const char* apcWithoutRatio[] = {"", "50.00", "33.33", "25.00", "20.00", "16.67"};
  std::string strExpected;
  for (int iLayer = 0; iLayer < 6; iLayer++)
  {
    cScenario.acLayers.push_back(layerFromPairs("1.0", "1", {{10, 10}, {10, 10}}));
    if (iLayer > 0)
    {
      const int iAnchor = 20 * (iLayer + 1);
      strExpected +=
          reportText(iLayer, iAnchor, "100.00", iAnchor, "100.00", 20, apcWithoutRatio[iLayer]);
    }
  }
  TempFolder cFolder;
  writeScenario(cFolder, cScenario);
  const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
  expectExit(cResult, 0);
  EXPECT_EQ(cResult.strOut, BANNER + strExpected);
  for (size_t uiLayer = 1; uiLayer < 6; uiLayer++)
  {
    EXPECT_EQ(cFolder.read(decisionsName(uiLayer)), "0\n1\n") << uiLayer;
  }
  expectInspectLists(cFolder, std::vector<std::string>(5, "0\n1\n"));
}

TEST(LayerDecision, LargerScenariosAgreeWithTheReferenceModel)
{
  forEachGeneratedScenario(
      [](const Scenario&, const ModelRun& rcModel, const TempFolder& rcFolder)
      {
        const RunResult cResult = runAnalyser(rcFolder, {"cfg.txt"});
        EXPECT_EQ(cResult.iExitStatus, 0);
        EXPECT_EQ(withoutWarnings(cResult.strErr), ""); // the model tells no warnings
        EXPECT_EQ(cResult.strOut, BANNER + rcModel.strOut);
        for (size_t uiLayer = 1; uiLayer <= rcModel.astrLists.size(); uiLayer++)
        {
          EXPECT_EQ(rcFolder.read(decisionsName(uiLayer)), rcModel.astrLists[uiLayer - 1])
              << "layer " << uiLayer;
        }
      });
}

TEST(LayerDecision, BudgetsAndSumsBeyond32BitsAreTurnedAway)
{
  const struct
  {
    const char* pcName;
    Scenario    cScenario;
    std::string strExpectedOut;
    std::string strExpectedErr; ///< names the ratio's line and the anchor, or the sum
  } acCases[] = {
      {"ratio that is not a number",
       {"2",
        "1",
        "1",
        {layerFromPairs("1.0", "1", {{4, 4}}), layerFromPairs("nan", "1", {{6, 7}})}},
       "\n Error : The tolerance budget is out of range on layer 1\n",
       configDetail(15, "tolerable ratio nan of layer 1 times its anchor bits 10 gives a budget of "
                        "nan, outside the 32-bit range")},
      {"infinite ratio",
       {"2",
        "1",
        "1",
        {layerFromPairs("1.0", "1", {{4, 4}}), layerFromPairs("inf", "1", {{6, 7}})}},
       "\n Error : The tolerance budget is out of range on layer 1\n",
       configDetail(15, "tolerable ratio inf of layer 1 times its anchor bits 10 gives a budget of "
                        "inf, outside the 32-bit range")},
      {"budget of 2^31 + 0.5",
       {"2",
        "1",
        "1",
        {layerFromPairs("1.0", "1", {{1 << 29, 4}}), layerFromPairs("2.0", "1", {{1 << 29, 7}})}},
       "\n Error : The tolerance budget is out of range on layer 1\n",
       configWarning(15, "ratio 2 of layer 1: did you mean 1.02?") +
           configDetail(15, "tolerable ratio 2 of layer 1 times its anchor bits 1073741824 gives "
                            "a budget of 2147483648, outside the 32-bit range: " +
                                std::string(TOO_MANY_BITS_ADVICE))},
      // Debug build: (1 + 2^-16) x (2^31 - 2^15) + 0.5 is exactly 2^31. The
      // release build rounds the product up to 2^31 first; beyond as well.
      {"budget of exactly 2^31",
       {"2",
        "1",
        "1",
        {layerFromPairs("1.0", "1", {{2147450780, 4}}),
         layerFromPairs("1.0000152587890625", "1", {{100, 7}})}},
       "\n Error : The tolerance budget is out of range on layer 1\n",
       // The ratio shown with six digits, the product 2^31 - 0.5 (release: 2^31) as a whole number.
       configDetail(15, "tolerable ratio 1.00002 of layer 1 times its anchor bits 2147450880 gives "
                        "a budget of 2147483648, outside the 32-bit range: " +
                            std::string(TOO_MANY_BITS_ADVICE))},
      {"prices that add up beyond 32 bits",
       {"2",
        "2",
        "1",
        {layerFromPairs("1.0", "1", {{5, 2000000000}, {5, 2000000000}}),
         layerFromPairs("1.0", "1", {{10, 20}, {10, 20}})}},
       "\n Error : The bit sums are out of range on layer 1\n",
       sumDetail("layer 1", "the knapsack's prices add up to 3999999980")},
      {"report sum beyond 32 bits",
       {"2",
        "2",
        "1",
        {layerFromPairs("1.0", "1", {{5, 2000000000}, {5, 2000000000}}),
         layerFromPairs("1.0", "1", {{0, 2000000000}, {0, 2000000000}})}},
       "\n Error : The bit sums are out of range on layer 1\n",
       sumDetail("layer 1", "the bits without MA add up to 4000000000")},
  };
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    TempFolder cFolder;
    writeScenario(cFolder, rcCase.cScenario);
    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
    EXPECT_EQ(cResult.strOut, BANNER + rcCase.strExpectedOut);
    expectFailedCheck(cResult, 251, rcCase.strExpectedErr);
    EXPECT_FALSE(cFolder.exists(decisionsName(1)));
  }
}
} // namespace
