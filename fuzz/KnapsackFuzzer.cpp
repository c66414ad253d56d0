// Fuzz target: the knapsack solver on small fuzzed instances, through every
// run of its table of steps (as the analyser calls it, each step alone
// before the table, every step wherever it applies, the last also with each
// row update this processor runs), against the full-table reference.
// Input: bytes read from the front (ByteReader): the item count, the
// capacity, a weight range and a price range, then each item's weight and
// price. The ranges make rows of ties (prices of one value), weights near
// 8 and 16 and weights past the capacity as likely as wide random ones.
// One more byte, when there is one, reshapes the items towards a path: all
// of one price per weight, perhaps with one odd item (the subset sum and
// its gate), or copies of a few pairs (the rule of identical items), the
// pairs and the picks read after it. The bytes after those move
// solveKnapsack's gates down to the instance's size.
//
// Checked on every solve: each decision is 0 or 1, the items taken weigh at
// most the capacity, and the decisions are the full table's, so the price is
// the optimum and ties go to the later items. Asked how it decided, the
// solver decides the same, and says so for the items that need no table.
#include <algorithm>
#include <string>
#include <vector>

#include "FullTableKnapsack.h"
#include "FuzzSupport.h"
#include "KnapsackInstance.h"
#include "KnapsackRules.h"
#include "SolverRuns.h"
#include "decision/LayerDecision.h"
#include "knapsack/Knapsack.h"
#include "knapsack/RowUpdate.h"

namespace
{
// Small enough that the full table stays cheap (at most 48 x 4,097 cells);
// large enough for two sweep tiles of 2,048 cells and three sweeps of items.
const uint32_t MAX_ITEMS = 48;
const uint32_t MAX_CAPACITY = 4096;
// Pairs to copy when the items are reshaped into copies.
const uint32_t MAX_PAIRS = 4;

using reference::Instance;

// All items of price = ratio x weight, or all but one whose price is one more.
void oneRatio(ByteReader& rcInput, Instance& rcInstance)
{
  const Int    iRatio = 1 + static_cast<Int>(rcInput.below(3));
  const size_t uiOdd = rcInput.below(static_cast<uint32_t>(rcInstance.aiWeight.size()) + 1);
  for (size_t k = 0; k < rcInstance.aiWeight.size(); k++)
  {
    rcInstance.aiPrice[k] = iRatio * rcInstance.aiWeight[k] + (k == uiOdd ? 1 : 0);
  }
}

// Each item a copy of one of the first few items' pairs.
void copiesOfPairs(ByteReader& rcInput, Instance& rcInstance)
{
  const uint32_t uiPairs = 1 + rcInput.below(std::min<uint32_t>(
                                   MAX_PAIRS, static_cast<uint32_t>(rcInstance.aiWeight.size())));
  for (size_t k = uiPairs; k < rcInstance.aiWeight.size(); k++)
  {
    const uint32_t uiPair = rcInput.below(uiPairs);
    rcInstance.aiWeight[k] = rcInstance.aiWeight[uiPair];
    rcInstance.aiPrice[k] = rcInstance.aiPrice[uiPair];
  }
}

Instance decode(ByteReader& rcInput)
{
  Instance       cInstance;
  const Int      iNumber = 1 + static_cast<Int>(rcInput.below(MAX_ITEMS));
  const Int      iCapacity = static_cast<Int>(rcInput.below(MAX_CAPACITY + 1));
  const uint32_t auiWeightRange[] = {4, 20, 64, static_cast<uint32_t>(iCapacity) + 3};
  const uint32_t auiPriceRange[] = {1, 2, 40, 1000};
  const uint32_t uiWeights = auiWeightRange[rcInput.below(4)];
  const uint32_t uiPrices = auiPriceRange[rcInput.below(4)];
  cInstance.iCapacity = iCapacity;
  for (Int k = 0; k < iNumber; k++)
  {
    cInstance.aiWeight.push_back(static_cast<Int>(rcInput.below(uiWeights + 1)));
    cInstance.aiPrice.push_back(static_cast<Int>(rcInput.below(uiPrices + 1)));
  }
  switch (rcInput.below(3))
  {
  case 1:
    oneRatio(rcInput, cInstance);
    break;
  case 2:
    copiesOfPairs(rcInput, cInstance);
    break;
  default: // as read
    break;
  }
  return cInstance;
}

std::string describe(const Instance& rcInstance)
{
  std::string strText = "capacity " + std::to_string(rcInstance.iCapacity) + ", (weight, price):";
  for (size_t k = 0; k < rcInstance.aiWeight.size(); k++)
  {
    strText += " (" + std::to_string(rcInstance.aiWeight[k]) + ", " +
               std::to_string(rcInstance.aiPrice[k]) + ")";
  }
  return strText;
}

void check(const Instance& rcInstance, const std::vector<Int>& raiExpected,
           const std::vector<Int>& raiDecision, const std::string& strSolver)
{
  const std::string strDetail = strSolver + ": " + describe(rcInstance);
  long long         llWeight = 0;
  for (size_t k = 0; k < raiDecision.size(); k++)
  {
    FUZZ_CHECK(raiDecision[k] == 0 || raiDecision[k] == 1, strDetail);
    llWeight += raiDecision[k] == 1 ? rcInstance.aiWeight[k] : 0;
  }
  FUZZ_CHECK(llWeight <= rcInstance.iCapacity, strDetail);
  FUZZ_CHECK(raiDecision == raiExpected, strDetail);
}

// The items that need no table say so; the others were decided by a step.
void checkWays(const Instance& rcInstance, const std::vector<KnapsackWay>& raeWay)
{
  for (size_t k = 0; k < raeWay.size(); k++)
  {
    const std::string strWithout = reference::wayWithoutTable(
        rcInstance.aiWeight[k], rcInstance.aiPrice[k], rcInstance.iCapacity);
    const bool bRight =
        strWithout.empty() ? raeWay[k] >= KNAPSACK_BY_BOUND : wayName(raeWay[k]) == strWithout;
    FUZZ_CHECK(bRight, "item " + std::to_string(k) + ": " + describe(rcInstance));
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize)
{
  ByteReader     cInput(pData, uiSize);
  const Instance cInstance = decode(cInput);
  const Int      iNumber = static_cast<Int>(cInstance.aiWeight.size());
  const Int*     piWeight = cInstance.aiWeight.data();
  const Int*     piPrice = cInstance.aiPrice.data();

  std::vector<Int> aiExpected(iNumber, -1);
  FUZZ_CHECK(fullTableKnapsack(iNumber, piWeight, piPrice, cInstance.iCapacity, aiExpected.data()),
             describe(cInstance));

  std::vector<Int>         aiDecision(iNumber, -1);
  std::vector<KnapsackWay> aeWay(iNumber);
  FUZZ_CHECK(solveKnapsack(iNumber, piWeight, piPrice, cInstance.iCapacity, aiDecision.data()),
             describe(cInstance));
  check(cInstance, aiExpected, aiDecision, "solveKnapsack");
  aiDecision.assign(iNumber, -1);
  FUZZ_CHECK(solveKnapsack(iNumber, piWeight, piPrice, cInstance.iCapacity, aiDecision.data(),
                           nullptr, aeWay.data()),
             describe(cInstance));
  check(cInstance, aiExpected, aiDecision, "solveKnapsack, asked how");
  checkWays(cInstance, aeWay);
  bool bSolved = false;
  for (Int i = 0; i < g_iRowUpdates; i++)
  {
    const RowUpdateEntry& rcUpdate = g_acRowUpdates[i];
    if (rcUpdate.pfRuns())
    {
      aiDecision = solveWith(everyStep(STEP_ALWAYS, rcUpdate.pfUpdate), cInstance, bSolved);
      FUZZ_CHECK(bSolved, rcUpdate.pcName);
      check(cInstance, aiExpected, aiDecision, std::string("row update ") + rcUpdate.pcName);
    }
  }
  for (const StepRun& rcRun : stepRuns())
  {
    aiDecision = solveWith(rcRun.cSettings, cInstance, bSolved);
    FUZZ_CHECK(bSolved, rcRun.strName + ": " + describe(cInstance));
    check(cInstance, aiExpected, aiDecision, rcRun.strName);
  }
  // As solveKnapsack runs, its gates moved down to this instance's size,
  // read from the bytes after the items: the steps meet the open items on
  // both sides of their gates, each after the others as they run.
  KnapsackSettings cMoved = asSolveKnapsack();
  cMoved.llStepCells = cInput.below(static_cast<uint32_t>(iNumber) * (MAX_CAPACITY + 1) + 1);
  cMoved.iCoreItems = 1 + static_cast<Int>(cInput.below(static_cast<uint32_t>(iNumber) + 1));
  cMoved.iPairShare = 1 + static_cast<Int>(cInput.below(4));
  aiDecision = solveWith(cMoved, cInstance, bSolved);
  FUZZ_CHECK(bSolved, "gates moved: " + describe(cInstance));
  check(cInstance, aiExpected, aiDecision,
        "gates moved to " + std::to_string(cMoved.llStepCells) + " cells, " +
            std::to_string(cMoved.iCoreItems) + " items for the core, a pair per " +
            std::to_string(cMoved.iPairShare));
  return 0;
}
