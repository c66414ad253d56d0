// The knapsack solver against listed instances, an exhaustive search and the
// full-table reference.
#include <random>
#include <vector>

#include "Expectations.h"
#include "FullTableKnapsack.h"
#include "Knapsack.h"
#include "KnapsackRow.h"

namespace
{
// Item k has weight aiWeight[k] and price aiPrice[k]. Both vectors must have the same length,
// since the solvers below take the item count from aiWeight alone.
struct Instance
{
  std::vector<int> aiWeight;
  std::vector<int> aiPrice;
  int              iCapacity;
};

// A positive iBlockItems goes to solveKnapsackInBlocks as its block size; the default 0 runs
// solveKnapsack, so one helper serves both entry points.
std::vector<int> solve(const Instance& rcInstance, int iBlockItems = 0)
{
  // -1 is neither decision, so an item the solver leaves unwritten shows up as a mismatch against
  // any list of 0s and 1s.
  std::vector<int> aiDecision(rcInstance.aiWeight.size(), -1);
  const int        iNumber = static_cast<int>(rcInstance.aiWeight.size());
  const bool       bSolved = iBlockItems > 0
                                 ? solveKnapsackInBlocks(iNumber, rcInstance.aiWeight.data(), rcInstance.aiPrice.data(),
                                                         rcInstance.iCapacity, aiDecision.data(), iBlockItems)
                                 : solveKnapsack(iNumber, rcInstance.aiWeight.data(), rcInstance.aiPrice.data(),
                                                 rcInstance.iCapacity, aiDecision.data());
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_TRUE(bSolved);
  return aiDecision;
}

std::vector<int> solveByReference(const Instance& rcInstance)
{
  std::vector<int> aiDecision(rcInstance.aiWeight.size(), -1);
  fullTableKnapsack(static_cast<int>(rcInstance.aiWeight.size()), rcInstance.aiWeight.data(),
                    rcInstance.aiPrice.data(), rcInstance.iCapacity, aiDecision.data());
  return aiDecision;
}

// Every subset, best price first; among the best, the tie rule: read from
// item 0 on, an item is left out whenever a best set with the choices so far
// can do without it. Comparing subsets as bit strings with item 0 as the
// most significant bit, that is the smallest best subset.
std::vector<int> solveExhaustively(const Instance& rcInstance)
{
  // The set is held in an unsigned, so n must stay below 32; the cost doubles with each item, and
  // callers here pass at most 10, which is 1024 subsets.
  const int n = static_cast<int>(rcInstance.aiWeight.size());
  // Starting below zero lets the empty set, tried first at price 0, count as a best set even when
  // nothing fits.
  long long iBestPrice = -1;
  unsigned  uiBest = 0;
  for (unsigned uiSet = 0; uiSet < (1u << n); uiSet++)
  {
    long long iWeight = 0;
    long long iPrice = 0;
    for (int k = 0; k < n; k++)
    {
      // Item 0 is bit n - 1: with three items, item 0 is worth 4 and item 2 is worth 1.
      if (uiSet & (1u << (n - 1 - k)))
      {
        iWeight += rcInstance.aiWeight[k];
        iPrice += rcInstance.aiPrice[k];
      }
    }
    // The strict comparison keeps the first of equally priced sets, and sets are tried in
    // ascending order. For three 1/1 items at capacity 2, set 3 (011) reaches price 2 before 5 and
    // 6 do, giving {0, 1, 1}; with >= the tie rule would be reversed.
    if (iWeight <= rcInstance.iCapacity && iPrice > iBestPrice)
    {
      iBestPrice = iPrice;
      uiBest = uiSet;
    }
  }
  std::vector<int> aiDecision(n);
  for (int k = 0; k < n; k++)
  {
    aiDecision[k] = (uiBest >> (n - 1 - k)) & 1;
  }
  return aiDecision;
}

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
  };
  // In the 150000 case, items 0 and 2 weigh 125000 and items 1 and 2 weigh 100000, both for a
  // price of 74998, so the tie leaves item 0 out.
  for (const auto& rcCase : acCases)
  {
    EXPECT_EQ(solve(rcCase.cInstance), rcCase.aiExpected);
    // The reference must pass the same list, because later tests rely on it where an exhaustive
    // search is too slow.
    EXPECT_EQ(solveByReference(rcCase.cInstance), rcCase.aiExpected);
  }
}

// The draws come in a fixed order: count, capacity, then weight and price per item. Reordering
// them changes every instance a seed gives. There is at least one item.
Instance randomInstance(std::mt19937& rGenerator, int iMaxItems, int iMaxWeight, int iMaxPrice, int iMaxCapacity)
{
  const int iNumber = std::uniform_int_distribution<int>(1, iMaxItems)(rGenerator);
  // Small ranges make ties and zeros common, which is where the rule shows.
  Instance cInstance{{}, {}, std::uniform_int_distribution<int>(0, iMaxCapacity)(rGenerator)};
  for (int k = 0; k < iNumber; k++)
  {
    cInstance.aiWeight.push_back(std::uniform_int_distribution<int>(0, iMaxWeight)(rGenerator));
    cInstance.aiPrice.push_back(std::uniform_int_distribution<int>(0, iMaxPrice)(rGenerator));
  }
  return cInstance;
}

TEST(Knapsack, MatchesExhaustiveSearchOnSmallInstances)
{
  std::mt19937 cGenerator(20261220);
  for (int iRound = 0; iRound < 3000; iRound++)
  {
    const Instance cInstance = randomInstance(cGenerator, 10, 12, 6, 40);
    const std::vector<int> aiExpected = solveExhaustively(cInstance);
    ASSERT_EQ(solve(cInstance), aiExpected) << "round " << iRound;
    ASSERT_EQ(solveByReference(cInstance), aiExpected) << "round " << iRound;
  }
}

TEST(Knapsack, BlocksRecomputedDuringTraceBackGiveTheSameDecisions)
{
  std::mt19937 cGenerator(7);
  for (int iRound = 0; iRound < 300; iRound++)
  {
    const Instance cInstance = randomInstance(cGenerator, 60, 300, 50, 2000);
    const std::vector<int> aiExpected = solveByReference(cInstance);
    const int iNumber = static_cast<int>(cInstance.aiWeight.size());
    // Blocks of one item up to a single block of all items; 2 and 7 can also exceed a small
    // instance. iNumber is at least 1, so it never selects solveKnapsack by being 0.
    for (int iBlockItems : {1, 2, 7, iNumber})
    {
      ASSERT_EQ(solve(cInstance, iBlockItems), aiExpected) << "round " << iRound << " block " << iBlockItems;
    }
    ASSERT_EQ(solve(cInstance), aiExpected) << "round " << iRound;
  }
}

TEST(Knapsack, LargeCapacityMatchesReference)
{
  std::mt19937 cGenerator(11);
  for (int iRound = 0; iRound < 4; iRound++)
  {
    const Instance cInstance = randomInstance(cGenerator, 40, 20000, 30000, 262144);
    EXPECT_EQ(solve(cInstance), solveByReference(cInstance)) << "round " << iRound;
  }
}

#ifdef DRAV_HAVE_AVX2_ROW
TEST(KnapsackRow, VectorisedUpdateMatchesPortableOne)
{
  if (!__builtin_cpu_supports("avx2"))
  {
    GTEST_SKIP() << "no AVX2 on this processor";
  }
  std::mt19937 cGenerator(3);
  for (int iRound = 0; iRound < 500; iRound++)
  {
    // A multiple of 8 cells, 8 to 96, so that one decision bit per cell fills whole bytes.
    const size_t     uiCells = 8 * std::uniform_int_distribution<size_t>(1, 12)(cGenerator);
    // The range runs past the row's end, to cover items too heavy for any cell.
    const int        iWeight = std::uniform_int_distribution<int>(0, static_cast<int>(uiCells) + 3)(cGenerator);
    const int        iPrice = std::uniform_int_distribution<int>(0, 20)(cGenerator);
    std::vector<int> aiRow(uiCells);
    for (size_t c = 1; c < uiCells; c++) // best prices never fall as the capacity grows
    {
      aiRow[c] = aiRow[c - 1] + std::uniform_int_distribution<int>(0, 3)(cGenerator);
    }
    // Copied before the updates, since each one changes its row in place.
    std::vector<int>           aiVector = aiRow;
    // The two fills differ in every bit, so a byte that neither update writes fails the
    // comparison.
    std::vector<unsigned char> aucPortable(uiCells / 8, 0xAA);
    std::vector<unsigned char> aucVector(uiCells / 8, 0x55);
    updateRowPortable(aiRow.data(), uiCells, iWeight, iPrice, aucPortable.data());
    updateRowAvx2(aiVector.data(), uiCells, iWeight, iPrice, aucVector.data());
    ASSERT_EQ(aiVector, aiRow) << "round " << iRound;
    ASSERT_EQ(aucVector, aucPortable) << "round " << iRound;
  }
}
#endif
} // namespace
