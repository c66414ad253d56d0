// The knapsack's paths through whole runs of the analyser, against the
// reference model: the rule of identical items where a part of copies
// weighs the capacity still free, the expanding core on both sides of its
// gate, and a layer of every path.
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Expectations.h"
#include "KnapsackCases.h"
#include "ModelOfScenario.h"

namespace
{
const Int CORE = stepNamed("core");

// n items, item k of the pair k % (pairs), at the capacity.
Instance cycleOfPairs(int iNumber, const std::vector<std::pair<int, int>>& raPair, int iCapacity)
{
  Instance cInstance{{}, {}, iCapacity};
  for (int k = 0; k < iNumber; k++)
  {
    cInstance.aiWeight.push_back(raPair[k % raPair.size()].first);
    cInstance.aiPrice.push_back(raPair[k % raPair.size()].second);
  }
  return cInstance;
}

// Two layers at one picture per second whose knapsack gets exactly these
// candidates at exactly this capacity: candidate k as in layerOfCandidates
// (every frame 100 bits of the anchor), and one last frame that needs
// iCapacity bits fewer without prediction. At a ratio of 1 the budget is
// the anchor in both builds, and that frame alone leaves room: iCapacity.
Scenario layerAtCapacity(const Instance& rcInstance)
{
  std::vector<std::pair<long long, long long>> aBase;
  std::vector<std::pair<long long, long long>> aHigh;
  for (size_t k = 0; k < rcInstance.aiWeight.size(); k++)
  {
    const long long llBase = rcInstance.aiWeight[k] + rcInstance.aiPrice[k];
    aBase.push_back({llBase, llBase});
    aHigh.push_back({100 - llBase, 100 - llBase + rcInstance.aiWeight[k]});
  }
  aBase.push_back({1000, 1000});
  aHigh.push_back({rcInstance.iCapacity + 50, 50});
  return {"2",
          std::to_string(aBase.size()),
          "1",
          {layerFromPairs("1.0", "1", aBase), layerFromPairs("1.0", "1", aHigh)}};
}

// The analyser's run and list of the scenario are the reference model's.
void expectRunAsTheModel(const Scenario& rcScenario, const std::string& strCase)
{
  const ModelRun cModel = modelOfScenario(rcScenario);
  ASSERT_TRUE(cModel.bOK) << strCase << ": " << cModel.strOut;
  TempFolder cFolder;
  writeScenario(cFolder, rcScenario);
  const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
  expectExit(cResult, 0);
  EXPECT_EQ(cResult.strOut, BANNER + cModel.strOut) << strCase;
  EXPECT_EQ(cFolder.read(decisionsName(1)), cModel.astrLists[0]) << strCase;
}

// The rule of identical items finds a group's exact counts from the best
// prices of the other groups' copies, each group's copies going in as the
// parts 1, 2, 4, ... of their count; a part may weigh up to the capacity
// still free once the copies fixed in are counted, no more. A part of
// exactly that weight can be what every best set holds (left out, the
// counts come out wrong: the tie rule broken, or a set over the capacity);
// one of a unit more no set can hold. Instances that meet each side of
// that boundary: on every step wherever it applies, small ones against the
// exhaustive search; as solveKnapsack runs, longer ones against the full
// table and, as a layer, against the reference model.
TEST(KnapsackGroupRule, APartOfCopiesWeighingTheCapacityStillFree)
{
  const KnapsackSettings cEveryStep = everyStep(STEP_ALWAYS);
  // At capacity 6 one 6/6 or both 3/3 are best; each group's copies are
  // ranged from the other's parts, the 6/6 a part of exactly 6. Ties go to
  // the later item: the 6/6 is taken, both 3/3 left out.
  const Instance cOneCopy = {{3, 3, 6}, {3, 3, 6}, 6};
  EXPECT_EQ(solveWith(cEveryStep, cOneCopy), (std::vector<int>{0, 0, 1}));
  const struct
  {
    const char* pcName;
    Instance    cInstance;
  } acSmall[] = {
      {"a part of two copies weighing the capacity still free",
       {{5, 5, 5, 5, 6}, {5, 5, 5, 5, 6}, 6}},
      {"parts of several groups, one weighing the capacity still free",
       {{5, 1, 1, 2, 2, 1}, {5, 2, 2, 4, 4, 2}, 4}},
      {"a part a unit heavier than the capacity still free",
       {{1, 4, 4, 4, 1, 4}, {1, 9, 9, 8, 1, 9}, 7}},
  };
  for (const auto& rcCase : acSmall)
  {
    EXPECT_EQ(solveWith(cEveryStep, rcCase.cInstance),
              reference::exhaustiveKnapsack(rcCase.cInstance))
        << rcCase.pcName;
  }
  // 1,600 items of three pairs in turn, enough that solveKnapsack takes the
  // rule of identical items and ranges the groups exactly.
  const struct
  {
    const char* pcName;
    Instance    cInstance;
  } acLong[] = {
      {"the capacity still free met exactly", cycleOfPairs(1600, {{6, 19}, {3, 8}, {2, 5}}, 1120)},
      {"the same a unit below", cycleOfPairs(1600, {{6, 19}, {3, 8}, {2, 5}}, 1119)},
      {"a part a unit over the capacity still free",
       cycleOfPairs(1600, {{2, 5}, {5, 14}, {2, 7}}, 1130)},
  };
  for (const auto& rcCase : acLong)
  {
    const int        iNumber = static_cast<int>(rcCase.cInstance.aiWeight.size());
    std::vector<int> aiDecision(iNumber, -1);
    ASSERT_TRUE(solveKnapsack(iNumber, rcCase.cInstance.aiWeight.data(),
                              rcCase.cInstance.aiPrice.data(), rcCase.cInstance.iCapacity,
                              aiDecision.data()));
    EXPECT_EQ(aiDecision, fullTableKnapsack(rcCase.cInstance)) << rcCase.pcName;
    expectRunAsTheModel(layerAtCapacity(rcCase.cInstance), rcCase.pcName);
  }
}

// Items of weights 1 to 4 and prices 1 to 20 at capacity 64: as many as
// the expanding core pays for, or one fewer.
Instance coreGateInstance(int iNumber)
{
  std::mt19937 cGenerator(59);
  Instance     cInstance{{}, {}, 64};
  for (int k = 0; k < iNumber; k++)
  {
    cInstance.aiWeight.push_back(std::uniform_int_distribution<int>(1, 4)(cGenerator));
    cInstance.aiPrice.push_back(std::uniform_int_distribution<int>(1, 20)(cGenerator));
  }
  return cInstance;
}

// The expanding core runs as solveKnapsack runs it from its settings' count
// of open items on, and not below; on both sides the decisions are the full
// table's, and as a layer the run is the reference model's.
TEST(KnapsackCore, RunsOnItsSideOfTheGate)
{
  const int iAtGate = asSolveKnapsack().iCoreItems;
  for (int iNumber : {iAtGate, iAtGate - 1})
  {
    const Instance cInstance = coreGateInstance(iNumber);
    const bool     bAtGate = iNumber == iAtGate;
    EXPECT_EQ(stepItemsOf(cInstance)[CORE] > 0, bAtGate) << iNumber << " items";
    EXPECT_EQ(solveWith(asSolveKnapsack(), cInstance), fullTableKnapsack(cInstance))
        << iNumber << " items";
    expectRunAsTheModel(layerAtCapacity(cInstance), std::to_string(iNumber) + " items");
  }
}

// Two layers at one picture per second, candidate k of the given weight and
// price: the base picture weight + price bits both ways, the upper one
// iFrameBits less with prediction and the weight more without, so that every
// frame adds iFrameBits to the anchor; the ratio leaves about iRoom.
Scenario layerOfCandidates(const std::vector<std::pair<int, int>>& raItem, int iFrameBits,
                           int iRoom)
{
  std::vector<std::pair<long long, long long>> aBase;
  std::vector<std::pair<long long, long long>> aHigh;
  for (const auto& rcItem : raItem)
  {
    const long long llBase = rcItem.first + rcItem.second;
    aBase.push_back({llBase, llBase});
    aHigh.push_back({iFrameBits - llBase, iFrameBits - llBase + rcItem.first});
  }
  char acRatio[32];
  snprintf(acRatio, sizeof(acRatio), "%.9f",
           1.0 + static_cast<double>(iRoom) / (static_cast<double>(iFrameBits) * raItem.size()));
  return {"2",
          std::to_string(raItem.size()),
          "1",
          {layerFromPairs("1.0", "1", aBase), layerFromPairs(acRatio, "1", aHigh)}};
}

// Whole runs whose layer takes each path, against the reference model.
TEST(KnapsackPaths, LayersOfEveryPathAgreeWithTheReferenceModel)
{
  std::mt19937 cGenerator(43);
  const auto   fUniform = [&cGenerator](int iLow, int iHigh)
  { return std::uniform_int_distribution<int>(iLow, iHigh)(cGenerator); };
  std::vector<std::vector<std::pair<int, int>>> aaItems(4);
  for (int k = 0; k < 3000; k++)
  {
    const int iWeight = fUniform(1, 9);
    aaItems[0].push_back({iWeight, 3 * iWeight});                   // the subset sum
    aaItems[1].push_back({iWeight, 4 * iWeight + fUniform(-1, 1)}); // identical items
    aaItems[2].push_back({1, fUniform(1, 3)});                      // weights of 1
    aaItems[3].push_back({fUniform(1, 400), fUniform(1, 1600)});    // the table after the bounds
  }
  for (const auto& raItems : aaItems)
  {
    const Scenario cScenario = layerOfCandidates(raItems, 2000, 2500);
    const ModelRun cModel = modelOfScenario(cScenario);
    ASSERT_TRUE(cModel.bOK) << cModel.strOut;
    TempFolder cFolder;
    writeScenario(cFolder, cScenario);
    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
    expectExit(cResult, 0);
    EXPECT_EQ(cResult.strOut, BANNER + cModel.strOut);
    EXPECT_EQ(cFolder.read(decisionsName(1)), cModel.astrLists[0]);
  }
}
} // namespace
