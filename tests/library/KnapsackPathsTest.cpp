// The knapsack's paths beyond the table: the rule of identical items and the
// subset sum, each on its own on hand-made instances, then through the
// whole solver on both sides of each gate, with how each item was decided,
// against the full table (whole runs of each path: KnapsackPathsRunTest).
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Expectations.h"
#include "KnapsackCases.h"
#include "KnapsackRules.h"
#include "decision/LayerDecision.h"
#include "knapsack/GroupRule.h"
#include "knapsack/OpenItems.h"
#include "knapsack/SubsetSum.h"

namespace
{
const int OPEN = KNAPSACK_OPEN;

// What a step left: 0 or 1 where it decided, OPEN elsewhere, and the
// capacity the items it took leave.
struct Stepped
{
  std::vector<int> aiDecision;
  int              iCapacity;
};

Stepped fixGroupsOf(const Instance& rcInstance, bool bHalveAlways)
{
  Stepped   cStepped{std::vector<int>(rcInstance.aiWeight.size(), OPEN), -1};
  size_t    uiMissingBytes = 0;
  const int iNumber = static_cast<int>(rcInstance.aiWeight.size());
  EXPECT_EQ(fixGroups(selectRowUpdate(), iNumber, rcInstance.aiWeight.data(),
                      rcInstance.aiPrice.data(), rcInstance.iCapacity, iNumber, bHalveAlways,
                      cStepped.aiDecision.data(), uiMissingBytes),
            STEP_DECIDED);
  cStepped.iCapacity = summariseOpen(iNumber, rcInstance.aiWeight.data(), rcInstance.aiPrice.data(),
                                     rcInstance.iCapacity, cStepped.aiDecision.data())
                           .iFree;
  return cStepped;
}

// The copies of a group outside the counts that best sets take are fixed:
// the latest ones taken, the earliest left out.
TEST(KnapsackGroupRule, ListedInstancesFixTheCopiesOutsideTheirRange)
{
  const struct
  {
    const char*      pcName;
    Instance         cInstance;
    bool             bHalveAlways;
    std::vector<int> aiFixed;
    int              iCapacity;
  } acCases[] = {
      // Two copies of 2/3 fill the capacity 4 (price 6): one copy and 1/1
      // bound 3 + 1 = 4 and 1/1 with 2/3 at room 3 bounds 1 + 4.5; both are
      // below the fill, so exactly two 2/3 and no 1/1: the latest two 2/3.
      {"bounds on the copies decide every group",
       {{2, 2, 1, 2}, {3, 3, 1, 3}, 4},
       false,
       {0, 1, 0, 1},
       0},
      // Ratio 2 after 1/3: the relaxation takes 1/3 and two of the four
      // 2/4 (price 11); one 2/4 fewer bounds 4 + 3, 1/3 left out bounds 10.
      // The group straddles the break: its two latest copies are taken.
      {"a group straddling the break item",
       {{2, 2, 1, 2, 2}, {4, 4, 3, 4, 4}, 5},
       false,
       {0, 0, 1, 1, 1},
       0},
      // One price per weight at capacity 3: three 1/1, or one 1/1 and one
      // 2/2, so 1 to 3 copies of 1/1 and 0 or 1 of 2/2. The latest 1/1 is
      // taken; the earliest 1/1 and the earlier 2/2 are left out; the rest
      // stays open at capacity 3 - 1.
      {"counts found by leaving each group out",
       {{1, 2, 1, 1, 2, 1}, {1, 2, 1, 1, 2, 1}, 3},
       true,
       {0, 0, OPEN, OPEN, OPEN, 1},
       2},
  };
  for (const auto& rcCase : acCases)
  {
    const Stepped cStepped = fixGroupsOf(rcCase.cInstance, rcCase.bHalveAlways);
    EXPECT_EQ(cStepped.aiDecision, rcCase.aiFixed) << rcCase.pcName;
    EXPECT_EQ(cStepped.iCapacity, rcCase.iCapacity) << rcCase.pcName;
  }
}

Stepped subsetSumOf(const Instance& rcInstance, const std::vector<int>& raiBefore)
{
  Stepped   cStepped{raiBefore, rcInstance.iCapacity};
  size_t    uiMissingBytes = 0;
  const int iNumber = static_cast<int>(rcInstance.aiWeight.size());
  EXPECT_TRUE(solveSubsetSum(iNumber, rcInstance.aiWeight.data(), rcInstance.iCapacity,
                             cStepped.aiDecision.data(), uiMissingBytes, nullptr));
  return cStepped;
}

// Among the open items of one price per weight, the sets of largest weight
// within the capacity, the earliest item left out wherever it can be.
TEST(KnapsackSubsetSum, ListedInstancesTakeTheLargestWeightByTheTieRule)
{
  const struct
  {
    const char*      pcName;
    Instance         cInstance;
    std::vector<int> aiBefore;
    std::vector<int> aiExpected;
  } acCases[] = {
      // Weight 7 as 3 + 4 or 5 + 2: 3 can be left out, 5 cannot.
      {"two sets of the best weight",
       {{3, 5, 2, 4}, {6, 10, 4, 8}, 7},
       {OPEN, OPEN, OPEN, OPEN},
       {0, 1, 1, 0}},
      {"weights of 1", {{1, 1, 1, 1}, {3, 3, 3, 3}, 2}, {OPEN, OPEN, OPEN, OPEN}, {0, 0, 1, 1}},
      {"an item heavier than the capacity",
       {{9, 2, 2}, {9, 2, 2}, 3},
       {OPEN, OPEN, OPEN},
       {0, 0, 1}},
      {"all of them fit", {{1, 2}, {1, 2}, 5}, {OPEN, OPEN}, {1, 1}},
      // Weight 10 at best, 4 + 6 either way: 4 cannot be left out, the first 6 can.
      {"no set reaches the capacity", {{4, 6, 6}, {4, 6, 6}, 11}, {OPEN, OPEN, OPEN}, {1, 0, 1}},
      {"items decided before stay as they are",
       {{2, 7, 2, 3}, {2, 7, 2, 3}, 5},
       {1, 0, OPEN, OPEN},
       {1, 0, 1, 1}},
  };
  for (const auto& rcCase : acCases)
  {
    EXPECT_EQ(subsetSumOf(rcCase.cInstance, rcCase.aiBefore).aiDecision, rcCase.aiExpected)
        << rcCase.pcName;
  }
}

// Long layers of one price per weight, cut into parts and parts of parts,
// against the full table: identical items, a few weights, many weights,
// weights of 1, and capacities that no set reaches.
TEST(KnapsackSubsetSum, LongLayersMatchTheFullTable)
{
  std::mt19937 cGenerator(31);
  for (int iRound = 0; iRound < 24; iRound++)
  {
    const int iNumber = std::uniform_int_distribution<int>(100, 6000)(cGenerator);
    const int iMaxWeight = std::vector<int>{1, 3, 40, 700}[iRound % 4];
    Instance  cInstance{{}, {}, std::uniform_int_distribution<int>(1, 3000)(cGenerator)};
    const int iSameWeight = std::uniform_int_distribution<int>(1, iMaxWeight)(cGenerator);
    for (int k = 0; k < iNumber; k++)
    {
      const int iWeight = iRound % 8 == 1
                              ? iSameWeight
                              : std::uniform_int_distribution<int>(1, iMaxWeight)(cGenerator);
      // Weights of 300 and up alone (every fifth round) reach few capacities.
      cInstance.aiWeight.push_back(iRound % 5 == 4 ? 300 + iWeight : iWeight);
      cInstance.aiPrice.push_back(3 * cInstance.aiWeight.back());
    }
    const std::vector<int> aiOpen(iNumber, OPEN);
    ASSERT_EQ(subsetSumOf(cInstance, aiOpen).aiDecision, fullTableKnapsack(cInstance))
        << "round " << iRound << ": " << iNumber << " items up to weight " << iMaxWeight
        << ", capacity " << cInstance.iCapacity;
  }
}

std::vector<KnapsackWay> waysOf(const KnapsackSettings& rcSettings, const Instance& rcInstance)
{
  std::vector<KnapsackWay> aeWay(rcInstance.aiWeight.size(), KNAPSACK_WEIGHT_ZERO);
  EXPECT_EQ(solveWith(rcSettings, rcInstance, aeWay.data()), fullTableKnapsack(rcInstance));
  return aeWay;
}

bool hasWay(const std::vector<KnapsackWay>& raeWay, KnapsackWay eWay)
{
  return std::find(raeWay.begin(), raeWay.end(), eWay) != raeWay.end();
}

// As solveKnapsack, but with only the given steps where they pay (the
// table too), every other never.
KnapsackSettings onlyWhereTheyPay(std::initializer_list<Int> aiSteps)
{
  KnapsackSettings cSettings = everyStep(STEP_NEVER);
  for (Int iStep : aiSteps)
  {
    cSettings.aeUse[iStep] = STEP_WHEN_IT_PAYS;
  }
  cSettings.aeUse[KNAPSACK_STEPS - 1] = STEP_WHEN_IT_PAYS;
  return cSettings;
}

const Int CORE = stepNamed("core");
const Int GROUPS_FIRST = stepNamed("identical items");
const Int BOUNDS = stepNamed("bounds");
const Int GROUPS_AFTER_BOUNDS = stepNamed("identical items after the bounds");
const Int SUBSET_SUM = stepNamed("subset sum");

// Each (weight, price) pair as many times as the rule of identical items
// pays at (its share of items a pair): 14 pairs near price = 2 x weight
// (weights 500 to 506, prices 2 w and 2 w + 1), where ties abound, and two
// far from the others: 1/5000, worth taking whatever the rest, and 2000/1,
// never; iAbove capacities above the least at which its table holds the
// cells from which the steps pay (negative: below).
Instance gateInstance(int iAbove)
{
  const KnapsackSettings cSettings = asSolveKnapsack();
  const int              iItems = 16 * cSettings.iPairShare;
  const int iAtGate = static_cast<int>((cSettings.llStepCells + iItems - 1) / iItems) - 1;
  Instance  cInstance{{}, {}, iAtGate + iAbove};
  for (int iCopy = 0; iCopy < cSettings.iPairShare; iCopy++)
  {
    for (int i = 0; i < 14; i++)
    {
      cInstance.aiWeight.push_back(500 + i / 2);
      cInstance.aiPrice.push_back(2 * (500 + i / 2) + i % 2);
    }
    cInstance.aiWeight.insert(cInstance.aiWeight.end(), {1, 2000});
    cInstance.aiPrice.insert(cInstance.aiPrice.end(), {5000, 1});
  }
  return cInstance;
}

// The gates, each on both sides of where solveKnapsack's settings put it,
// told apart by how the items were decided; every solve against the full
// table. The steps before the last pay from the settings' table cells on,
// where not every item has one price per weight; the rule of identical
// items where the items hold at most one distinct pair per the settings'
// share of them, else the bounds; the subset sum where the items left all
// have one price per weight.
TEST(KnapsackGates, EachStepRunsOnItsSideOfTheGate)
{
  // The bounds fix 1/5000 in and 2000/1 out: the relaxation's gap is at
  // most one item of about 1000.
  const KnapsackSettings cBounds = onlyWhereTheyPay({BOUNDS});
  EXPECT_TRUE(hasWay(waysOf(cBounds, gateInstance(0)), KNAPSACK_BY_BOUND));
  EXPECT_FALSE(hasWay(waysOf(cBounds, gateInstance(-1)), KNAPSACK_BY_BOUND));

  // So do the bounds on the copies of the rule of identical items: 16 pairs
  // at the share; one copy made a pair of its own, 17.
  const KnapsackSettings cGroups = onlyWhereTheyPay({GROUPS_FIRST});
  Instance               cOnePairMore = gateInstance(0);
  cOnePairMore.aiPrice[0] += 2;
  EXPECT_TRUE(hasWay(waysOf(cGroups, gateInstance(0)), KNAPSACK_BY_GROUP));
  EXPECT_FALSE(hasWay(waysOf(cGroups, gateInstance(-1)), KNAPSACK_BY_GROUP));
  EXPECT_FALSE(hasWay(waysOf(cGroups, cOnePairMore), KNAPSACK_BY_GROUP));

  // With both, as solveKnapsack runs them: where the pairs are few enough,
  // the rule of identical items in place of the bounds; else the bounds.
  const KnapsackSettings cBoth = onlyWhereTheyPay({GROUPS_FIRST, BOUNDS, GROUPS_AFTER_BOUNDS});
  const std::vector<KnapsackWay> aeFewPairs = waysOf(cBoth, gateInstance(0));
  EXPECT_TRUE(hasWay(aeFewPairs, KNAPSACK_BY_GROUP));
  EXPECT_FALSE(hasWay(aeFewPairs, KNAPSACK_BY_BOUND));
  EXPECT_TRUE(hasWay(waysOf(cBoth, cOnePairMore), KNAPSACK_BY_BOUND));

  // One price per weight: the subset sum decides, the steps before it
  // stand aside; with one item of another ratio, the table.
  Instance cOneRatio{{}, {}, 5000};
  for (int k = 0; k < 600; k++)
  {
    cOneRatio.aiWeight.push_back(1 + k % 23);
    cOneRatio.aiPrice.push_back(3 * (1 + k % 23));
  }
  Instance cOneOdd = cOneRatio;
  cOneOdd.aiPrice[300] += 1;
  const std::vector<KnapsackWay> aeOneRatio = waysOf(asSolveKnapsack(), cOneRatio);
  EXPECT_EQ(std::count(aeOneRatio.begin(), aeOneRatio.end(), KNAPSACK_BY_SUBSET_SUM), 600);
  const std::vector<KnapsackWay> aeOneOdd = waysOf(onlyWhereTheyPay({SUBSET_SUM}), cOneOdd);
  EXPECT_EQ(std::count(aeOneOdd.begin(), aeOneOdd.end(), KNAPSACK_BY_TABLE), 600);
}

// Each item says how it was decided, and the decisions are the same when
// nobody asks.
TEST(KnapsackWays, EachItemSaysHowItWasDecided)
{
  // Capacity 7: 0/4 is taken and 5/0 left out without the table, 9/9 is
  // too heavy and 8/0 of price 0 before that; the others all have price =
  // 2 x weight but 3/7.
  const Instance                 cMixed = {{0, 5, 9, 8, 3, 2, 2, 4}, {4, 0, 9, 0, 7, 4, 4, 8}, 7};
  const std::vector<KnapsackWay> aeExpected = {
      KNAPSACK_WEIGHT_ZERO, KNAPSACK_PRICE_ZERO, KNAPSACK_TOO_HEAVY, KNAPSACK_PRICE_ZERO,
      KNAPSACK_BY_TABLE,    KNAPSACK_BY_TABLE,   KNAPSACK_BY_TABLE,  KNAPSACK_BY_TABLE};
  EXPECT_EQ(waysOf(onlyWhereTheyPay({SUBSET_SUM}), cMixed), aeExpected);
  // Without 3/7 the rest has one price per weight.
  Instance cOneRatio = cMixed;
  cOneRatio.aiPrice[4] = 6;
  std::vector<KnapsackWay> aeOneRatio = aeExpected;
  std::fill(aeOneRatio.begin() + 4, aeOneRatio.end(), KNAPSACK_BY_SUBSET_SUM);
  EXPECT_EQ(waysOf(onlyWhereTheyPay({SUBSET_SUM}), cOneRatio), aeOneRatio);

  // Through solveKnapsack, on instances of every path.
  std::mt19937 cGenerator(37);
  for (int iRound = 0; iRound < 60; iRound++)
  {
    const Instance cInstance =
        iRound % 3 == 0 ? gateInstance(-iRound) : tiedInstance(cGenerator, 400, 50, 6000);
    const int                iNumber = static_cast<int>(cInstance.aiWeight.size());
    std::vector<int>         aiAsked(iNumber, -1);
    std::vector<int>         aiNotAsked(iNumber, -1);
    std::vector<KnapsackWay> aeWay(iNumber);
    ASSERT_TRUE(solveKnapsack(iNumber, cInstance.aiWeight.data(), cInstance.aiPrice.data(),
                              cInstance.iCapacity, aiAsked.data(), nullptr, aeWay.data()));
    ASSERT_TRUE(solveKnapsack(iNumber, cInstance.aiWeight.data(), cInstance.aiPrice.data(),
                              cInstance.iCapacity, aiNotAsked.data()));
    ASSERT_EQ(aiAsked, aiNotAsked) << "round " << iRound;
    for (int k = 0; k < iNumber; k++)
    {
      const std::string strWithout = reference::wayWithoutTable(
          cInstance.aiWeight[k], cInstance.aiPrice[k], cInstance.iCapacity);
      if (!strWithout.empty())
      {
        ASSERT_EQ(wayName(aeWay[k]), strWithout) << "round " << iRound << ", item " << k;
      }
      else
      {
        ASSERT_GE(aeWay[k], KNAPSACK_BY_BOUND) << "round " << iRound << ", item " << k;
      }
    }
  }
}

// Of the copies that the bounds of the relaxation leave between their
// least and most counts, those all of one price per weight are left to the
// subset sum, which decides them for less than ranging them exactly would.
// Capacity 1240, the items in turn 1/5, 4/4, 2/4, 1/2 while each pair has
// copies left: 141 of 1/5, 199 of 4/4, 236 of 2/4 and 586 of 1/2 (1,162
// items, a table large enough for the rule). Filling by price per weight
// takes every 1/5, 2/4 and 1/2 (1,199 of weight, in either order of the two
// of ratio 2) and ten 4/4: price 2861. Bounds of m copies with the other
// groups relaxed: 1/5 one short, 700 + 2116 + 42 = 2858, below; 2/4 fewer
// than 236, 2m + 2390 (m + 2276 for 1/2 below 585), below; 4/4 other than
// ten, 4m + 2821 under ten, 2859 at eleven, below. So every copy is fixed by
// the rule but one of 1/2: its earliest copy, open between 585 and 586 and
// of one price per weight with itself, which the subset sum takes.
TEST(KnapsackWays, CopiesLeftOfOnePricePerWeightGoToTheSubsetSum)
{
  const std::vector<std::pair<int, int>> aPair = {{1, 5}, {4, 4}, {2, 4}, {1, 2}};
  std::vector<int>                       aiLeft = {141, 199, 236, 586};
  Instance                               cInstance{{}, {}, 1240};
  int                                    iEarliestHalf = -1;
  for (size_t k = 0; cInstance.aiWeight.size() < 1162; k++)
  {
    const size_t uiPair = k % aPair.size();
    if (aiLeft[uiPair]-- > 0)
    {
      iEarliestHalf = uiPair == 3 && iEarliestHalf < 0 ? static_cast<int>(cInstance.aiWeight.size())
                                                       : iEarliestHalf;
      cInstance.aiWeight.push_back(aPair[uiPair].first);
      cInstance.aiPrice.push_back(aPair[uiPair].second);
    }
  }
  std::vector<KnapsackWay> aeExpected(cInstance.aiWeight.size(), KNAPSACK_BY_GROUP);
  aeExpected[iEarliestHalf] = KNAPSACK_BY_SUBSET_SUM;
  EXPECT_EQ(waysOf(asSolveKnapsack(), cInstance), aeExpected);
}

// Every step of the table decides items of some instance of this suite as
// solveKnapsack runs it, so that each is checked where it really runs. A
// step that no instance reaches any more, after the gates moved, needs an
// instance of its own here.
TEST(KnapsackPaths, EveryStepDecidesSomeInstanceAsTheAnalyserRunsIt)
{
  // 1,000 pairs of their own, far above the break, then 2,000 copies of
  // two pairs of ratio 2.33 and 2.2 in turn: too many pairs for the rule of
  // identical items first; the bounds fix the first thousand, and what they
  // leave holds two pairs.
  Instance cAfterBounds{{}, {}, 26500};
  for (int k = 0; k < 3000; k++)
  {
    const bool bOwn = k < 1000;
    cAfterBounds.aiWeight.push_back(bOwn ? 1 + k % 50 : (k % 2 == 1 ? 3 : 5));
    cAfterBounds.aiPrice.push_back(bOwn ? 10 * (1 + k % 50) + k / 50 : (k % 2 == 1 ? 7 : 11));
  }
  // As many items as the expanding core takes, of weights 1 to 64 and
  // prices 1 to 800, at a capacity of one in a hundred of their weight.
  const KnapsackSettings cSettings = asSolveKnapsack();
  std::mt19937           cGenerator(47);
  Instance               cMany{{}, {}, 0};
  long long              llWeight = 0;
  for (int k = 0; k < cSettings.iCoreItems; k++)
  {
    cMany.aiWeight.push_back(std::uniform_int_distribution<int>(1, 64)(cGenerator));
    cMany.aiPrice.push_back(std::uniform_int_distribution<int>(1, 800)(cGenerator));
    llWeight += cMany.aiWeight.back();
  }
  cMany.iCapacity = static_cast<int>(llWeight / 100);
  Instance cOnePairMore = gateInstance(0);
  cOnePairMore.aiPrice[0] += 2;
  Instance cOneRatio{{}, {}, 5000};
  for (int k = 0; k < 600; k++)
  {
    cOneRatio.aiWeight.push_back(1 + k % 23);
    cOneRatio.aiPrice.push_back(3 * (1 + k % 23));
  }
  const Instance         acInstances[] = {gateInstance(0), cOnePairMore,     cAfterBounds,
                                          cOneRatio,       gateInstance(-1), cMany};
  std::vector<long long> allItems(KNAPSACK_STEPS, 0);
  for (const Instance& rcInstance : acInstances)
  {
    const std::vector<long long> allOfOne = stepItemsOf(rcInstance);
    for (Int i = 0; i < KNAPSACK_STEPS; i++)
    {
      allItems[i] += allOfOne[i];
    }
  }
  for (Int i = 0; i < KNAPSACK_STEPS; i++)
  {
    EXPECT_GT(allItems[i], 0) << g_acKnapsackSteps[i].pcName;
  }
}

// The expanding core on families that put its buckets, its core and its
// lower bound to work, alone and as solveKnapsack runs it with its gate
// moved down to these sizes, against the full table.
TEST(KnapsackCore, FamiliesAroundTheBreakMatchTheFullTable)
{
  std::mt19937 cGenerator(53);
  const auto   fUniform = [&cGenerator](int iLow, int iHigh)
  { return std::uniform_int_distribution<int>(iLow, iHigh)(cGenerator); };
  struct Family
  {
    const char*                             pcName;
    int                                     iItems;
    double                                  dShare; ///< the capacity, of the items' weight
    std::function<std::pair<int, int>(int)> fItem;  ///< item k's weight and price
  };
  const Family acFamilies[] = {
      {"weights 1 to 64, prices 1 to 800", 3000, 0.01,
       [&](int) { return std::make_pair(fUniform(1, 64), fUniform(1, 800)); }},
      {"half of them copies of the break's pair", 3000, 0.3,
       [&](int k)
       {
         return k % 2 == 0 ? std::make_pair(9, 714)
                           : std::make_pair(fUniform(1, 64), fUniform(1, 800));
       }},
      {"every item fits", 500, 1.2,
       [&](int) { return std::make_pair(fUniform(1, 30), fUniform(1, 90)); }},
      {"one item of nearly the capacity among light ones", 2000, 0.2,
       [&](int k)
       {
         return k == 1000 ? std::make_pair(2000, 9000)
                          : std::make_pair(fUniform(1, 8), fUniform(1, 30));
       }},
      {"ratios within one bucket", 2000, 0.2,
       [&](int)
       {
         const int w = fUniform(1, 40);
         return std::make_pair(w, 1000 * w + fUniform(0, 3));
       }},
      {"a few items of the best ratio fill the capacity", 2000, 0.002,
       [&](int k)
       {
         return k % 500 == 0 ? std::make_pair(10, 1000)
                             : std::make_pair(fUniform(1, 20), fUniform(1, 40));
       }},
      {"one price per weight but for a few", 2000, 0.3,
       [&](int k)
       {
         const int w = fUniform(1, 20);
         return std::make_pair(w, 3 * w + (k % 97 == 0 ? 1 : 0));
       }},
  };
  KnapsackSettings cAsAnalyser = asSolveKnapsack();
  cAsAnalyser.iCoreItems = 1;
  cAsAnalyser.llStepCells = 0;
  for (const Family& rcFamily : acFamilies)
  {
    Instance  cInstance{{}, {}, 0};
    long long llWeight = 0;
    for (int k = 0; k < rcFamily.iItems; k++)
    {
      const std::pair<int, int> cItem = rcFamily.fItem(k);
      cInstance.aiWeight.push_back(cItem.first);
      cInstance.aiPrice.push_back(cItem.second);
      llWeight += cItem.first;
    }
    cInstance.iCapacity = static_cast<int>(rcFamily.dShare * static_cast<double>(llWeight));
    const std::vector<int> aiExpected = fullTableKnapsack(cInstance);
    EXPECT_EQ(solveWith(stepAlone(CORE), cInstance), aiExpected) << rcFamily.pcName << ", alone";
    EXPECT_EQ(solveWith(cAsAnalyser, cInstance), aiExpected) << rcFamily.pcName;
  }
}

// Families rich in ties, large enough for every gate, with each step on and
// off, against the full table.
TEST(KnapsackPaths, TieRichFamiliesThroughEveryPathMatchTheFullTable)
{
  std::mt19937 cGenerator(41);
  const auto   fUniform = [&cGenerator](int iLow, int iHigh)
  { return std::uniform_int_distribution<int>(iLow, iHigh)(cGenerator); };
  struct Family
  {
    const char*                             pcName;
    int                                     iItems;
    int                                     iCapacity;
    std::function<std::pair<int, int>(int)> fItem; ///< item k's weight and price
  };
  const Family acFamilies[] = {
      {"weights of 1, prices 1 to 3", 3000, 700,
       [&](int) { return std::make_pair(1, fUniform(1, 3)); }},
      {"weights of 1, one price", 3000, 1200, [&](int) { return std::make_pair(1, 5); }},
      {"equal items", 2000, 3001, [&](int) { return std::make_pair(7, 9); }},
      {"price = weight", 1500, 4000,
       [&](int)
       {
         int w = fUniform(1, 9);
         return std::make_pair(w, w);
       }},
      {"one price per weight and one odd item", 1500, 4000,
       [&](int k)
       {
         int w = fUniform(1, 9);
         return std::make_pair(w, 2 * w + (k == 700 ? 1 : 0));
       }},
      {"three ratios", 1500, 3000,
       [&](int)
       {
         int w = fUniform(1, 9);
         return std::make_pair(w, w * fUniform(1, 3));
       }},
      {"a few dozen pairs", 3000, 5000,
       [&](int)
       {
         int w = fUniform(1, 6);
         return std::make_pair(w, 4 * w + fUniform(-2, 2));
       }},
      // 1/3 first, then 2/4 copies, half of whose weight fits: the group
      // straddles the break, with other pairs of ratio 2 beside it.
      {"a group straddling the break", 2000, 2500,
       [&](int k)
       {
         return k % 50 == 0  ? std::make_pair(1, 3)
                : k % 7 == 0 ? std::make_pair(3, 6)
                             : std::make_pair(2, 4);
       }},
  };
  for (const Family& rcFamily : acFamilies)
  {
    Instance cInstance{{}, {}, rcFamily.iCapacity};
    for (int k = 0; k < rcFamily.iItems; k++)
    {
      const std::pair<int, int> cItem = rcFamily.fItem(k);
      cInstance.aiWeight.push_back(cItem.first);
      cInstance.aiPrice.push_back(cItem.second);
    }
    const std::vector<int> aiExpected = fullTableKnapsack(cInstance);
    EXPECT_TRUE(everyRunGives(cInstance, aiExpected)) << rcFamily.pcName;
    EXPECT_TRUE(everyRunGives(cInstance, aiExpected, selectRowUpdate(),
                              holding(solveKnapsackSettings(0), 0, 0, 0)))
        << rcFamily.pcName << ", rows kept per section";
  }
}

} // namespace
