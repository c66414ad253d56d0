// The exact knapsack, in steps; each decides some items as every best set,
// or the tie rule itself, decides them, and leaves the rest open.
// - Items without the table: a price of 0 or a weight above the capacity is
//   never taken, a weight of 0 with a price always is; none of them changes
//   a comparison of the others.
// - Where the table would hold 2^20 cells or more and not every item has one
//   price per weight, one of two, by the (weight, price) pairs the items hold:
//   - At most one pair per PAIR_SHARE items: the rule of identical items
//     (GroupRule.cpp). The tie rule takes the latest copies of a group, so
//     the copies outside the range of counts that best sets take are fixed:
//     the range is narrowed by bounds of the relaxation, per group (the
//     bounds of the items, counted by pair), then made exact by leaving one
//     group out at a time where that costs fewer cell updates than the table.
//   - Else the bounds (Reduction.cpp): an item whose other choice drops the
//     relaxation strictly below a feasible fill is fixed, as every best set
//     makes its choice; then the rule of identical items on what they leave,
//     where it holds few pairs in turn.
// - What is left open is solved in its own order at the capacity the items
//   fixed in leave free: by the subset sum (SubsetSum.cpp) where it all has
//   one price per weight, since the best sets are then those of largest
//   weight; else by the table (Table.cpp).
// Why the tie rule survives the fixing: every best set agrees on the items
// a bound fixes, and the set the tie rule picks agrees on the copies the
// group rule fixes; so the set picked is those fixed choices together with
// the pick of the tie rule among the best sets of the open items at the
// capacity still free, compared item by item in their original order, which is
// what the last step computes.
#include <algorithm>
#include <chrono>
#include <memory>

#include "GroupRule.h"
#include "Reduction.h"
#include "SolverTesting.h"
#include "SubsetSum.h"
#include "Table.h"
#include "WorkArray.h"

namespace
{
// Below this many cells of table the table costs less than ordering the
// items, or than grouping them.
const long long STEP_MIN_CELLS = 1LL << 20;

// The rule of identical items pays where the open items hold at most one
// distinct (weight, price) pair per so many of them. From about two items a
// pair on it is as fast as the bounds, and faster the more items a pair;
// four keeps its memory near theirs (at most about 22 bytes an item).
const Int PAIR_SHARE = 4;

// The table cells of all the items, by which the row update is chosen: only a
// large one is worth timing the updates for.
double tableCells(Int iNumber, Int iCapacity)
{
  return static_cast<double>(iNumber) * (static_cast<double>(iCapacity) + 1.0);
}

double secondsSince(std::chrono::steady_clock::time_point cStart)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - cStart).count();
}

// ----- the items open

// The items still open, as the gates of the steps see them.
struct Open
{
  Int       iCount;
  long long llWeight;
  long long llTableCells; ///< of their table at the capacity still free
  bool      bOneRatio;
};

Open openItems(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
               const Int* piDecision)
{
  Open cOpen = {0, 0, 0, true};
  Int  iFirst = -1;
  for (Int k = 0; k < iNumber; k++)
  {
    if (piDecision[k] == KNAPSACK_OPEN)
    {
      iFirst = iFirst < 0 ? k : iFirst;
      cOpen.bOneRatio =
          cOpen.bOneRatio && static_cast<long long>(piPrice[k]) * piWeight[iFirst] ==
                                 static_cast<long long>(piPrice[iFirst]) * piWeight[k];
      cOpen.iCount++;
      cOpen.llWeight += piWeight[k];
    }
  }
  cOpen.llTableCells = cOpen.iCount * (static_cast<long long>(iCapacity) + 1);
  return cOpen;
}

// The items that need no table decided, the others left open, or as the
// bounds left them; the way of each.
void decideWithoutTable(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                        bool bReduced, Int* piDecision, KnapsackWay* peWay)
{
  for (Int k = 0; k < iNumber; k++)
  {
    KnapsackWay eWay = KNAPSACK_BY_TABLE; // open: the later steps say
    if (piPrice[k] == 0 || piWeight[k] > iCapacity)
    {
      piDecision[k] = 0;
      eWay = piPrice[k] == 0 ? KNAPSACK_PRICE_ZERO : KNAPSACK_TOO_HEAVY;
    }
    else if (piWeight[k] == 0)
    {
      piDecision[k] = 1;
      eWay = KNAPSACK_WEIGHT_ZERO;
    }
    else if (!bReduced)
    {
      piDecision[k] = KNAPSACK_OPEN;
    }
    else if (piDecision[k] != KNAPSACK_OPEN)
    {
      eWay = KNAPSACK_BY_BOUND;
    }
    if (peWay != nullptr)
    {
      peWay[k] = eWay;
    }
  }
}

// The ways of the items the last step decided: those still marked open.
void markWays(Int iNumber, const Int* piDecision, KnapsackWay eWay, KnapsackWay* peWay)
{
  if (peWay == nullptr)
  {
    return;
  }
  for (Int k = 0; k < iNumber; k++)
  {
    peWay[k] = peWay[k] == KNAPSACK_BY_TABLE && piDecision[k] != KNAPSACK_OPEN ? eWay : peWay[k];
  }
}

// ----- the gates

// Where the table is large and the items open do not all share one price
// per weight: for one price per weight and no room for all, the relaxation
// is worth that ratio times the capacity with almost any item's choice
// flipped, the bounds meet the fill and fix next to nothing, and the subset
// sum decides them anyway.
bool stepPays(KnapsackStepUse eUse, const Open& rcOpen, Int iCapacity)
{
  if (eUse == STEP_ALWAYS)
  {
    return rcOpen.iCount > 0;
  }
  return eUse == STEP_WHEN_IT_PAYS && rcOpen.llTableCells >= STEP_MIN_CELLS &&
         !(rcOpen.bOneRatio && rcOpen.llWeight > iCapacity);
}

// The rule of identical items over the open items, if it pays: the pairs
// few enough. Returns false only when its memory cannot be had.
bool groupsWherePaying(const KnapsackSettings& rcSettings, Int iNumber, const Int* piWeight,
                       const Int* piPrice, Int& riCapacity, Int* piDecision, KnapsackWay* peWay,
                       bool& rbGrouped, Int& riFixed, size_t& ruiMissingBytes)
{
  const Open cOpen = openItems(iNumber, piWeight, piPrice, riCapacity, piDecision);
  if (!stepPays(rcSettings.eGroups, cOpen, riCapacity))
  {
    return true;
  }
  const Int iMostGroups =
      rcSettings.eGroups == STEP_ALWAYS ? cOpen.iCount : cOpen.iCount / rcSettings.iPairShare;
  Int                iGrouped = 0;
  const GroupOutcome eOutcome = fixGroups(
      rcSettings.pfUpdate, iNumber, piWeight, piPrice, riCapacity, iMostGroups,
      rcSettings.eGroups == STEP_ALWAYS, piDecision, iGrouped, riCapacity, ruiMissingBytes);
  rbGrouped = eOutcome == GROUPS_FIXED;
  riFixed += rbGrouped ? iGrouped : 0;
  markWays(iNumber, piDecision, KNAPSACK_BY_GROUP, peWay);
  return eOutcome != GROUPS_OUT_OF_MEMORY;
}

// ----- what is left open

// The open items gathered in their order, each still open in aiDecision.
struct Gathered
{
  Int                    iCount;
  std::unique_ptr<Int[]> aiIndex;
  std::unique_ptr<Int[]> aiWeight;
  std::unique_ptr<Int[]> aiPrice;
  std::unique_ptr<Int[]> aiDecision;
};

bool gather(Int iNumber, const Int* piWeight, const Int* piPrice, const Int* piDecision,
            Gathered& rcOpen, size_t& ruiMissingBytes)
{
  rcOpen.aiIndex = allocateWorkArray<Int>(rcOpen.iCount, ruiMissingBytes);
  rcOpen.aiWeight = allocateWorkArray<Int>(rcOpen.iCount, ruiMissingBytes);
  rcOpen.aiPrice = allocateWorkArray<Int>(rcOpen.iCount, ruiMissingBytes);
  rcOpen.aiDecision = allocateWorkArray<Int>(rcOpen.iCount, ruiMissingBytes);
  if (!rcOpen.aiIndex || !rcOpen.aiWeight || !rcOpen.aiPrice || !rcOpen.aiDecision)
  {
    return false;
  }
  Int j = 0;
  for (Int k = 0; k < iNumber; k++)
  {
    if (piDecision[k] == KNAPSACK_OPEN)
    {
      rcOpen.aiIndex[j] = k;
      rcOpen.aiWeight[j] = piWeight[k];
      rcOpen.aiPrice[j] = piPrice[k];
      rcOpen.aiDecision[j++] = KNAPSACK_OPEN;
    }
  }
  return true;
}

// The subset sum or the table over the open items at the capacity still free.
bool solveOpenItems(const KnapsackSettings& rcSettings, bool bSubsetSum, Int iNumber,
                    const Int* piWeight, const Int* piPrice, Int iCapacity, Int* piDecision,
                    size_t& ruiMissingBytes)
{
  return bSubsetSum ? solveSubsetSum(iNumber, piWeight, iCapacity, piDecision, ruiMissingBytes,
                                     rcSettings.pcProfile)
                    : solveTable(rcSettings, iNumber, piWeight, piPrice, iCapacity, piDecision,
                                 ruiMissingBytes);
}

// The last step, over the items still open at the capacity still free. Where no
// step fixed any, it takes the items as they are, without a copy; else the
// open ones gathered, their decisions put back in place after.
bool solveOpen(const KnapsackSettings& rcSettings, Int iNumber, const Int* piWeight,
               const Int* piPrice, Int iFree, Int iFixed, Int* piDecision, KnapsackWay* peWay,
               size_t& ruiMissingBytes)
{
  const Open cOpen = openItems(iNumber, piWeight, piPrice, iFree, piDecision);
  if (cOpen.iCount == 0)
  {
    return true;
  }
  const bool bSubsetSum = rcSettings.eSubsetSum != STEP_NEVER && cOpen.bOneRatio;
  if (iFixed == 0)
  {
    if (!solveOpenItems(rcSettings, bSubsetSum, iNumber, piWeight, piPrice, iFree, piDecision,
                        ruiMissingBytes))
    {
      return false;
    }
  }
  else
  {
    Gathered cGathered = {cOpen.iCount, nullptr, nullptr, nullptr, nullptr};
    if (!gather(iNumber, piWeight, piPrice, piDecision, cGathered, ruiMissingBytes) ||
        !solveOpenItems(rcSettings, bSubsetSum, cGathered.iCount, cGathered.aiWeight.get(),
                        cGathered.aiPrice.get(), iFree, cGathered.aiDecision.get(),
                        ruiMissingBytes))
    {
      return false;
    }
    for (Int j = 0; j < cGathered.iCount; j++)
    {
      piDecision[cGathered.aiIndex[j]] = cGathered.aiDecision[j];
    }
  }
  markWays(iNumber, piDecision, bSubsetSum ? KNAPSACK_BY_SUBSET_SUM : KNAPSACK_BY_TABLE, peWay);
  return true;
}

// The steps before the last: the rule of identical items, and where it
// does not run the bounds, then the rule on what they leave. The bounds come
// first when told to run always.
bool fixBeforeTheTable(const KnapsackSettings& rcSettings, Int iNumber, const Int* piWeight,
                       const Int* piPrice, Int iCapacity, Int* piDecision, KnapsackWay* peWay,
                       Int& riFree, Int& riFixed, size_t& ruiMissingBytes)
{
  bool bGrouped = false;
  if (rcSettings.eReduction != STEP_ALWAYS &&
      !groupsWherePaying(rcSettings, iNumber, piWeight, piPrice, riFree, piDecision, peWay,
                         bGrouped, riFixed, ruiMissingBytes))
  {
    return false;
  }
  if (bGrouped ||
      !stepPays(rcSettings.eReduction, openItems(iNumber, piWeight, piPrice, iCapacity, piDecision),
                iCapacity))
  {
    return true;
  }
  const Int iBounded =
      reduceKnapsack(iNumber, piWeight, piPrice, iCapacity, piDecision, riFree, ruiMissingBytes);
  if (iBounded < 0)
  {
    return false;
  }
  riFixed += iBounded;
  decideWithoutTable(iNumber, piWeight, piPrice, iCapacity, true, piDecision, peWay);
  return groupsWherePaying(rcSettings, iNumber, piWeight, piPrice, riFree, piDecision, peWay,
                           bGrouped, riFixed, ruiMissingBytes);
}

bool solveInSteps(const KnapsackSettings& rcSettings, Int iNumber, const Int* piWeight,
                  const Int* piPrice, Int iCapacity, Int* piDecision, KnapsackWay* peWay,
                  size_t& ruiMissingBytes)
{
  const auto cStart = std::chrono::steady_clock::now();
  Int        iFree = iCapacity;
  Int        iFixed = 0;
  decideWithoutTable(iNumber, piWeight, piPrice, iCapacity, false, piDecision, peWay);
  if (!fixBeforeTheTable(rcSettings, iNumber, piWeight, piPrice, iCapacity, piDecision, peWay,
                         iFree, iFixed, ruiMissingBytes))
  {
    return false;
  }
  if (rcSettings.pcProfile != nullptr)
  {
    rcSettings.pcProfile->dReduceSeconds += secondsSince(cStart);
  }
  return solveOpen(rcSettings, iNumber, piWeight, piPrice, iFree, iFixed, piDecision, peWay,
                   ruiMissingBytes);
}
} // namespace

KnapsackSettings solveKnapsackSettings(double dCells)
{
  return {selectRowUpdate(dCells),
          STEP_WHEN_IT_PAYS,
          STEP_WHEN_IT_PAYS,
          STEP_WHEN_IT_PAYS,
          PAIR_SHARE,
          KNAPSACK_BIT_BYTES,
          KNAPSACK_KEPT_BYTES,
          0,
          nullptr};
}

bool solveKnapsack(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                   Int* piDecision, size_t* puiMissingBytes, KnapsackWay* peWay)
{
  return solveKnapsackWithSettings(solveKnapsackSettings(tableCells(iNumber, iCapacity)), iNumber,
                                   piWeight, piPrice, iCapacity, piDecision, puiMissingBytes,
                                   peWay);
}

bool solveKnapsackWithSettings(const KnapsackSettings& rcSettings, Int iNumber, const Int* piWeight,
                               const Int* piPrice, Int iCapacity, Int* piDecision,
                               size_t* puiMissingBytes, KnapsackWay* peWay)
{
  size_t     uiMissingBytes = 0;
  const bool bSolved = solveInSteps(rcSettings, iNumber, piWeight, piPrice, iCapacity, piDecision,
                                    peWay, uiMissingBytes);
  if (!bSolved && puiMissingBytes != nullptr)
  {
    *puiMissingBytes = uiMissingBytes;
  }
  return bSolved;
}

bool solveKnapsackWithRowUpdate(RowUpdate pfUpdate, Int iNumber, const Int* piWeight,
                                const Int* piPrice, Int iCapacity, Int* piDecision)
{
  // Every step wherever it applies, so that small instances take them too.
  KnapsackSettings cSettings = solveKnapsackSettings(0);
  cSettings.pfUpdate = pfUpdate;
  cSettings.eReduction = STEP_ALWAYS;
  cSettings.eGroups = STEP_ALWAYS;
  return solveKnapsackWithSettings(cSettings, iNumber, piWeight, piPrice, iCapacity, piDecision,
                                   nullptr);
}

namespace
{
// solveKnapsack's settings without any step before the table.
KnapsackSettings tableAlone(Int iNumber, Int iCapacity)
{
  KnapsackSettings cSettings = solveKnapsackSettings(tableCells(iNumber, iCapacity));
  cSettings.eReduction = STEP_NEVER;
  cSettings.eGroups = STEP_NEVER;
  cSettings.eSubsetSum = STEP_NEVER;
  return cSettings;
}
} // namespace

bool solveKnapsackWithin(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                         Int* piDecision, size_t uiBitBytes)
{
  KnapsackSettings cSettings = tableAlone(iNumber, iCapacity);
  cSettings.uiBitBytes = uiBitBytes;
  return solveKnapsackWithSettings(cSettings, iNumber, piWeight, piPrice, iCapacity, piDecision,
                                   nullptr);
}

bool solveKnapsackInBlocks(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                           Int* piDecision, Int iBlockItems)
{
  KnapsackSettings cSettings = tableAlone(iNumber, iCapacity);
  cSettings.iBlockItems = iBlockItems;
  return solveKnapsackWithSettings(cSettings, iNumber, piWeight, piPrice, iCapacity, piDecision,
                                   nullptr);
}
