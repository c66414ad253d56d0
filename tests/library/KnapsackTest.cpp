// The knapsack solver against listed instances, an exhaustive search and the
// full-table reference: every run of its steps, the table's ways of holding
// its bits, and the bounds that fix items before it.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Expectations.h"
#include "KnapsackCases.h"
#include "knapsack/Core.h"
#include "knapsack/Knapsack.h"
#include "knapsack/OpenItems.h"
#include "knapsack/Reduction.h"

namespace
{
// solveKnapsack itself, or the table alone in blocks of iBlockItems items.
std::vector<int> solve(const Instance& rcInstance, int iBlockItems = 0)
{
  if (iBlockItems > 0)
  {
    return solveWith(holding(tableAlone(), KNAPSACK_BIT_BYTES, KNAPSACK_KEPT_BYTES, iBlockItems),
                     rcInstance);
  }
  std::vector<int> aiDecision(rcInstance.aiWeight.size(), -1);
  EXPECT_TRUE(solveKnapsack(static_cast<int>(rcInstance.aiWeight.size()),
                            rcInstance.aiWeight.data(), rcInstance.aiPrice.data(),
                            rcInstance.iCapacity, aiDecision.data()));
  return aiDecision;
}

// The table alone within uiBitBytes of decision bits at once.
std::vector<int> solveWithin(const Instance& rcInstance, size_t uiBitBytes)
{
  return solveWith(holding(tableAlone(), uiBitBytes, KNAPSACK_KEPT_BYTES), rcInstance);
}

// The table in blocks of one item or a few, with the rows kept per section
// (no room for all of them).
const KnapsackSettings SECTIONS_OF_SINGLE_ITEMS = holding(solveKnapsackSettings(0), 0, 0, 1);
const KnapsackSettings SECTIONS_OF_THREE_ITEMS = holding(solveKnapsackSettings(0), 0, 0, 3);

TEST(Knapsack, ListedInstances)
{
  const struct
  {
    Instance         cInstance;
    std::vector<int> aiExpected;
  } acCases[] = {
      {{{2, 3, 4}, {3, 4, 5}, 5}, {1, 1, 0}},
      {{{5, 4, 6, 3}, {10, 40, 30, 50}, 10}, {0, 1, 0, 1}},
      {{{1, 1, 1}, {1, 1, 1}, 2}, {0, 1, 1}}, // the tie goes to the later items
      {{{0, 5}, {0, 7}, 4}, {0, 0}},          // price 0 never taken; the second does not fit
      {{{0, 5}, {3, 7}, 5}, {1, 1}},          // weight 0 with a price always taken
      {{{3, 3, 3}, {5, 5, 5}, 0}, {0, 0, 0}},
      {{{4}, {9}, 4}, {1}},
      {{{4}, {9}, 3}, {0}},
      {{{4}, {0}, 10}, {0}},
      {{{100000, 75000, 25000}, {24999, 24999, 49999}, 150000}, {0, 1, 1}},
      {{{200, 200}, {800, 800}, 300}, {0, 1}},
      // Best sets {0} and {1, 2}: item 0 is left out.
      {{{2, 1, 1}, {2, 1, 1}, 2}, {0, 1, 1}},
      // Best sets {0, 1} and {0, 2, 3} (price 7): item 1 is left out.
      {{{2, 2, 1, 1}, {4, 3, 2, 1}, 4}, {1, 0, 1, 1}},
  };
  for (const auto& rcCase : acCases)
  {
    EXPECT_EQ(solve(rcCase.cInstance), rcCase.aiExpected);
    EXPECT_TRUE(everyRunGives(rcCase.cInstance, rcCase.aiExpected));
    EXPECT_EQ(fullTableKnapsack(rcCase.cInstance), rcCase.aiExpected);
  }
}

TEST(Knapsack, MatchesExhaustiveSearchOnSmallInstances)
{
  std::mt19937 cGenerator(20261220);
  for (int iRound = 0; iRound < 3000; iRound++)
  {
    const Instance         cInstance = randomInstance(cGenerator, 10, 12, 6, 40);
    const std::vector<int> aiExpected = reference::exhaustiveKnapsack(cInstance);
    ASSERT_EQ(solve(cInstance), aiExpected) << "round " << iRound;
    ASSERT_EQ(solve(cInstance, 1), aiExpected) << "round " << iRound << ", one item a block";
    ASSERT_EQ(solve(cInstance, 3), aiExpected) << "round " << iRound << ", three items a block";
    ASSERT_TRUE(everyRunGives(cInstance, aiExpected, selectRowUpdate(), SECTIONS_OF_SINGLE_ITEMS))
        << "round " << iRound << ", sections of one-item blocks";
    ASSERT_TRUE(everyRunGives(cInstance, aiExpected)) << "round " << iRound;
    ASSERT_EQ(fullTableKnapsack(cInstance), aiExpected) << "round " << iRound;
  }
}

// A block computed again covers only the capacities that the trace-back can
// still have free there, far fewer than the whole row in small blocks; every
// other round a third of the items weighs 0 (taken without a row update).
TEST(Knapsack, BlocksRecomputedDuringTraceBackGiveTheSameDecisions)
{
  std::mt19937 cGenerator(7);
  for (int iRound = 0; iRound < 400; iRound++)
  {
    const Instance cInstance =
        randomInstance(cGenerator, 60, 300, 50, 2000, iRound % 2 == 0 ? 0.0 : 0.33);
    const std::vector<int> aiExpected = fullTableKnapsack(cInstance);
    const int              iNumber = static_cast<int>(cInstance.aiWeight.size());
    for (int iBlockItems : {1, 2, 7, iNumber})
    {
      ASSERT_EQ(solve(cInstance, iBlockItems), aiExpected)
          << "round " << iRound << " block " << iBlockItems;
      // Rows kept only where sections start, a section's computed again.
      const KnapsackSettings cSections = holding(tableAlone(), 0, 0, iBlockItems);
      ASSERT_EQ(solveWith(cSections, cInstance), aiExpected)
          << "round " << iRound << " sections of blocks of " << iBlockItems;
    }
    ASSERT_TRUE(everyRunGives(cInstance, aiExpected, selectRowUpdate(),
                              holding(solveKnapsackSettings(0), 0, 0, 2)))
        << "round " << iRound;
    ASSERT_EQ(solve(cInstance), aiExpected) << "round " << iRound;
  }
}

TEST(Knapsack, LargeCapacityMatchesReference)
{
  std::mt19937 cGenerator(11);
  for (int iRound = 0; iRound < 4; iRound++)
  {
    const Instance cInstance = randomInstance(cGenerator, 40, 20000, 30000, 262144);
    EXPECT_EQ(solve(cInstance), fullTableKnapsack(cInstance)) << "round " << iRound;
  }
}

// The solver skips the capacities that cannot matter: below what the
// trace-back can have left, above what the remaining items weigh together,
// and every item that is never taken. Each case, through every way of
// holding the bits, against the exhaustive search.
TEST(Knapsack, SkippedCapacitiesAndItemsKeepTheDecisions)
{
  const struct
  {
    const char* pcName;
    Instance    cInstance;
  } acCases[] = {
      {"every item fits with room to spare", {{3, 4, 5, 1}, {2, 2, 2, 9}, 100}},
      {"the items weigh exactly the capacity", {{3, 4, 5}, {2, 1, 2}, 12}},
      {"the items weigh one more than the capacity", {{4, 4, 3, 2}, {3, 1, 2, 2}, 12}},
      {"an item heavier than the capacity among light ones", {{2, 50, 3, 1}, {5, 100, 4, 1}, 10}},
      {"an item one heavier than the capacity", {{11, 4, 6}, {20, 3, 3}, 10}},
      {"only items heavier than the capacity", {{9, 12}, {3, 4}, 8}},
      {"weights of 0 with and without a price", {{0, 3, 0, 0, 5}, {4, 2, 0, 7, 3}, 5}},
      {"capacity 0 and an item of weight 0", {{0, 1, 0}, {1, 5, 0}, 0}},
      {"only items of weight 0", {{0, 0, 0}, {2, 0, 5}, 3}},
      {"weight 0 with a price first and last", {{0, 4, 3, 0}, {1, 5, 4, 2}, 4}},
      {"weights of 0 between items that fill the capacity", {{6, 0, 5, 0, 4}, {9, 1, 7, 3, 6}, 11}},
      {"every price 0", {{1, 2, 3}, {0, 0, 0}, 4}},
      {"prices of 0 on the light items only", {{1, 1, 6, 7}, {0, 0, 5, 6}, 8}},
      {"a capacity just past a block of eight cells", {{5, 4, 3, 9, 8}, {6, 5, 4, 10, 9}, 17}},
      {"light items first, heavy ones last", {{1, 1, 2, 9, 10, 11}, {1, 2, 2, 12, 13, 15}, 21}},
      {"heavy items first, light ones last", {{11, 10, 9, 2, 1, 1}, {15, 13, 12, 2, 2, 1}, 21}},
      {"the first item taken leaves capacities far below the top",
       {{17, 3, 2, 5, 1, 4}, {40, 3, 2, 6, 1, 5}, 29}},
      {"the first item left out keeps the top capacity",
       {{20, 3, 9, 5, 8, 4}, {1, 4, 10, 6, 9, 5}, 21}},
  };
  for (const auto& rcCase : acCases)
  {
    const std::vector<int> aiExpected = reference::exhaustiveKnapsack(rcCase.cInstance);
    EXPECT_EQ(solve(rcCase.cInstance), aiExpected) << rcCase.pcName;
    EXPECT_EQ(solve(rcCase.cInstance, 1), aiExpected) << rcCase.pcName << ", one item a block";
    EXPECT_EQ(solveWithin(rcCase.cInstance, 1), aiExpected) << rcCase.pcName << ", one byte";
    EXPECT_TRUE(
        everyRunGives(rcCase.cInstance, aiExpected, selectRowUpdate(), SECTIONS_OF_THREE_ITEMS))
        << rcCase.pcName << ", sections";
    EXPECT_TRUE(everyRunGives(rcCase.cInstance, aiExpected)) << rcCase.pcName;
    EXPECT_EQ(fullTableKnapsack(rcCase.cInstance), aiExpected) << rcCase.pcName;
  }
}

TEST(Knapsack, BitsHeldWithinAByteLimitGiveTheSameDecisions)
{
  std::mt19937 cGenerator(13);
  for (int iRound = 0; iRound < 300; iRound++)
  {
    // Weights up to 1.5 times the largest capacity: some items never fit.
    const Instance         cInstance = randomInstance(cGenerator, 60, 600, 50, 400);
    const std::vector<int> aiExpected = fullTableKnapsack(cInstance);
    for (size_t uiBitBytes : {size_t(0), size_t(1), size_t(9), size_t(200), SIZE_MAX})
    {
      ASSERT_EQ(solveWithin(cInstance, uiBitBytes), aiExpected)
          << "round " << iRound << ", " << uiBitBytes << " bytes";
    }
  }
}

// Small weights over a row of several tiles: the items of one sweep trail
// each other by little, and rows enter and leave the reach from both ends.
TEST(Knapsack, ManyLightItemsOverALongRowMatchReference)
{
  std::mt19937 cGenerator(17);
  for (int iRound = 0; iRound < 6; iRound++)
  {
    Instance cInstance = randomInstance(cGenerator, 200, 60, 40, 0);
    cInstance.iCapacity = std::uniform_int_distribution<int>(3000, 12000)(cGenerator);
    const std::vector<int> aiExpected = fullTableKnapsack(cInstance);
    ASSERT_EQ(solve(cInstance), aiExpected) << "round " << iRound;
    ASSERT_EQ(solveWithin(cInstance, 20000), aiExpected) << "round " << iRound;
  }
}

struct Reduced
{
  std::vector<int> aiDecision; ///< 0 or 1 where fixed, KNAPSACK_OPEN where open
  int              iFree;      ///< the capacity still free for the open items
};

// A step of bounds: the bounds themselves, or the expanding core.
typedef StepOutcome (*Bounding)(Int iNumber, const Int* piWeight, const Int* piPrice, Int iFree,
                                Int* piDecision, size_t& ruiMissingBytes);

// The bounds (or the core) on every item open.
Reduced reduce(const Instance& rcInstance, Bounding pfBound = reduceKnapsack)
{
  const int iNumber = static_cast<int>(rcInstance.aiWeight.size());
  Reduced   cReduced{std::vector<int>(iNumber, KNAPSACK_OPEN), -1};
  size_t    uiMissingBytes = 0;
  EXPECT_EQ(pfBound(iNumber, rcInstance.aiWeight.data(), rcInstance.aiPrice.data(),
                    rcInstance.iCapacity, cReduced.aiDecision.data(), uiMissingBytes),
            STEP_DECIDED);
  cReduced.iFree = summariseOpen(iNumber, rcInstance.aiWeight.data(), rcInstance.aiPrice.data(),
                                 rcInstance.iCapacity, cReduced.aiDecision.data())
                       .iFree;
  return cReduced;
}

// An item may be fixed only where the bound with its choice flipped falls
// strictly below the fill; where it meets the fill, a best set may make the
// flipped choice and the item stays open.
TEST(KnapsackReduction, ListedInstancesFixWhatTheBoundsDecide)
{
  const int OPEN = KNAPSACK_OPEN;
  const struct
  {
    const char*      pcName;
    Instance         cInstance;
    std::vector<int> aiFixed;
    int              iFree;
  } acCases[] = {
      {"every flip falls below the fill", {{1, 1, 1}, {10, 1, 5}, 2}, {1, 0, 1}, 0},
      {"two best items in, a worse one out", {{3, 3, 3}, {4, 4, 3}, 6}, {1, 1, 0}, 0},
      {"equal items: every flip meets the fill", {{1, 1, 1}, {1, 1, 1}, 2}, {OPEN, OPEN, OPEN}, 2},
      {"one ratio, best sets of one and of two items",
       {{2, 1, 1}, {2, 1, 1}, 2},
       {OPEN, OPEN, OPEN},
       2},
      // Fill 0, 2, 3 (price 7, as 0, 1): only item 0 falls below with its flip.
      {"flips that meet the fill exactly beside one that does not",
       {{2, 2, 1, 1}, {4, 3, 2, 1}, 4},
       {1, OPEN, OPEN, OPEN},
       2},
      {"everything fits", {{2, 3}, {5, 1}, 9}, {1, 1}, 4},
      {"items that need no table stay open",
       {{0, 4, 7, 2}, {3, 0, 9, 1}, 5},
       {OPEN, OPEN, OPEN, 1},
       3},
      // Ratios 3, 3, 2: the fill takes 8/24 and stops at 4/12 (the break),
      // price 24; left out, 8/24 would leave at most 42 - 24 = 18. Taken
      // with 8/24 left to 9 - 8 = 1, 4/12 and 3/6 bound 27 and 24, not below
      // 24; the second pass, at capacity 1, finds both too heavy.
      {"the second pass fixes what the first leaves", {{8, 4, 3}, {24, 12, 6}, 9}, {1, 0, 0}, 1},
      // 1/3 first, then the ratio 2 in item order: 1/2, 5/10, 3/6. The fill
      // takes 1/3, 1/2 and 5/10 (price 15, room 0), as the relaxation does,
      // and pass 1 fixes 1/3 (left out: 14) and 5/10 (left out: 11) in. At
      // capacity 1, pass 2 finds 3/6 too heavy, pass 3 fixes 1/2 in. In the
      // reverse order the fill takes 3/6 and 1/2 beside 1/3 (price 11), and
      // no bound falls below it.
      {"equal ratios in item order, three passes",
       {{1, 1, 5, 3}, {2, 3, 10, 6}, 7},
       {1, 1, 1, 0},
       0},
  };
  for (const auto& rcCase : acCases)
  {
    const Reduced cReduced = reduce(rcCase.cInstance);
    EXPECT_EQ(cReduced.aiDecision, rcCase.aiFixed) << rcCase.pcName;
    EXPECT_EQ(cReduced.iFree, rcCase.iFree) << rcCase.pcName;
  }
}

// Every choice the bounds fix, or the expanding core, is the one every best
// set makes, the capacity left is the capacity less the weights fixed in,
// and the whole solver, the step first, picks the exhaustive search's set.
// The core fixes no item that the bounds leave open, and makes their choice.
TEST(KnapsackReduction, FixedChoicesAreThoseOfEveryBestSet)
{
  const struct
  {
    const char* pcStep;
    Bounding    pfBound;
  } acSteps[] = {{"bounds", reduceKnapsack}, {"core", fixOutsideTheCore}};
  std::mt19937 cGenerator(23);
  int          aiFixed[2] = {0, 0};
  for (int iRound = 0; iRound < 4000; iRound++)
  {
    const Instance               cInstance = iRound % 2 == 0 ? tiedInstance(cGenerator, 11, 6, 30)
                                                             : randomInstance(cGenerator, 11, 9, 9, 30);
    const std::vector<long long> allPrice = reference::subsetPrices(cInstance);
    const long long              llBest = reference::bestPrice(allPrice);
    const Reduced                cBounds = reduce(cInstance);
    for (int iStep = 0; iStep < 2; iStep++)
    {
      SCOPED_TRACE(acSteps[iStep].pcStep);
      const Reduced cReduced = iStep == 0 ? cBounds : reduce(cInstance, acSteps[iStep].pfBound);
      long long     llFixedIn = 0;
      for (size_t k = 0; k < cInstance.aiWeight.size(); k++)
      {
        const int iChoice = cReduced.aiDecision[k];
        ASSERT_TRUE(iChoice == 0 || iChoice == 1 || iChoice == KNAPSACK_OPEN) << "round " << iRound;
        if (iChoice == KNAPSACK_OPEN)
        {
          continue;
        }
        ASSERT_EQ(cBounds.aiDecision[k], iChoice) << "round " << iRound << ", item " << k;
        aiFixed[iStep]++;
        llFixedIn += iChoice == 1 ? cInstance.aiWeight[k] : 0;
        for (unsigned uiSet = 0; uiSet < allPrice.size(); uiSet++)
        {
          ASSERT_FALSE(allPrice[uiSet] == llBest && int(uiSet >> k & 1) != iChoice)
              << "round " << iRound << ": item " << k << " fixed to " << iChoice
              << ", but a best set makes the other choice" << describe(cInstance);
        }
      }
      ASSERT_EQ(cReduced.iFree, cInstance.iCapacity - llFixedIn) << "round " << iRound;
      ASSERT_EQ(solveWith(stepAlone(stepNamed(acSteps[iStep].pcStep)), cInstance),
                reference::exhaustiveKnapsack(cInstance))
          << "round " << iRound;
    }
  }
  EXPECT_GT(aiFixed[0], 4000) << "the bounds hardly fix anything";
  EXPECT_GT(aiFixed[1], 4000) << "the core hardly fixes anything";
}
} // namespace
