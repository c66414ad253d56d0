// The exact knapsack in steps. The items that need no table are decided
// first (OpenItems.h: a price of 0 or a weight above the capacity is never
// taken, a weight of 0 with a price always is); every other item is open.
// Then one loop over the table of steps below, in its order. A step runs
// where its use says (never, where its gate lets it, or wherever it
// applies), decides some of the open items as every best set of them at the
// capacity still free decides them, or as the tie rule itself does, and
// leaves the rest open; the last two decide all that is left.
//
//   step                 way          gate: where it pays
//   core                 bound        a large table, and 2^17 open items or
//                                     more (CORE_MIN_ITEMS)
//   identical items      group        a large table (2^20 cells or more) not
//                                     all of one price per weight with no
//                                     room for all (tableIsLarge); it declines
//                                     where the open items hold more than one
//                                     (weight, price) pair per PAIR_SHARE
//   bounds               bound        a large table, where the rule of
//                                     identical items did not run in their place
//   identical items      group        a large table, on what the bounds leave
//     after the bounds
//   subset sum           subset sum   every open item of one price per weight
//   table                table        always: whatever is left
//
// - Core (Core.cpp): the bounds below on a partial sort, the items in
//   buckets of price per weight and only those around the break item
//   sorted; many items cost it a few passes, where the bounds sort them all
//   and the rule of identical items ranks every pair.
// - Identical items (GroupRule.cpp): the tie rule takes the latest copies of
//   a group, so the copies outside the range of counts that best sets take
//   are fixed: the range narrowed by bounds of the relaxation per group, then
//   made exact by leaving one group out at a time where that costs fewer
//   cell updates than the table.
// - Bounds (Reduction.cpp): an item whose other choice drops the relaxation
//   strictly below a feasible fill is fixed, as every best set makes its
//   choice.
// - Subset sum (SubsetSum.cpp): of one price per weight the best sets are
//   those of largest weight.
// - Table (Table.cpp): the table of the open items, in their order.
// Why the tie rule survives the fixing: every best set agrees on the items
// a bound fixes, and the set the tie rule picks agrees on the copies the
// rule of identical items fixes; so the set picked is those fixed choices
// together with the pick of the tie rule among the best sets of the open
// items at the capacity still free, compared item by item in their original
// order, which is what each later step works on.
#include <algorithm>
#include <chrono>
#include <memory>

#include "Core.h"
#include "GroupRule.h"
#include "OpenItems.h"
#include "Reduction.h"
#include "SolverSettings.h"
#include "SubsetSum.h"
#include "Table.h"
#include "WorkArray.h"

namespace
{
// Below this many cells of table the table costs less than ordering the
// items, or than grouping them.
const long long STEP_MIN_CELLS = 1LL << 20;

// From so many open items on, the expanding core costs less than the rule
// of identical items or the bounds: a million items of 51,000 pairs take it
// 9 ms where the rule takes 20; at 100,000 items the rule is as fast or
// faster (bench/analyser/results.md).
const Int CORE_MIN_ITEMS = 1 << 17;

// The rule of identical items pays where the open items hold at most one
// distinct (weight, price) pair per so many of them. From about two items a
// pair on it is as fast as the bounds, and faster the more items a pair;
// four keeps its memory near theirs (at most about 22 bytes an item).
const Int PAIR_SHARE = 4;

// The table cells of all the items, by which the row update is chosen: only
// a large solve is worth timing the updates for.
double tableCells(Int iNumber, Int iCapacity)
{
  return static_cast<double>(iNumber) * (static_cast<double>(iCapacity) + 1.0);
}
} // namespace

// One solve as its steps see it.
struct KnapsackSolve
{
  const KnapsackSettings& rcSettings;
  Int                     iNumber;
  const Int*              piWeight;
  const Int*              piPrice;
  Int                     iCapacity;
  Int*                    piDecision;
  size_t&                 ruiMissingBytes;
  Int  iFirstOpen; ///< open before the first step: no step has fixed any while as many are
  bool abDecided[KNAPSACK_WAYS]; ///< the ways a step has decided by so far
};

namespace
{
// ----- the gates

// Where the table of the open items is large, and they do not all have one
// price per weight with no room for all of them: then the relaxation is
// worth that ratio times the capacity with almost any item's choice flipped,
// the bounds meet the fill and fix next to nothing, and the subset sum
// decides them anyway.
bool tableIsLarge(const KnapsackSolve& rcSolve, const OpenItems& rcOpen)
{
  return rcOpen.llTableCells >= rcSolve.rcSettings.llStepCells &&
         !(rcOpen.bOneRatio && rcOpen.llWeight > rcOpen.iFree);
}

// Where the open items are many.
bool corePays(const KnapsackSolve& rcSolve, const OpenItems& rcOpen)
{
  return tableIsLarge(rcSolve, rcOpen) && rcOpen.iCount >= rcSolve.rcSettings.iCoreItems;
}

// In place of the rule of identical items, where that declined.
bool boundsPay(const KnapsackSolve& rcSolve, const OpenItems& rcOpen)
{
  return tableIsLarge(rcSolve, rcOpen) && !rcSolve.abDecided[KNAPSACK_BY_GROUP];
}

// On what the bounds leave.
bool groupsPayAfterBounds(const KnapsackSolve& rcSolve, const OpenItems& rcOpen)
{
  return tableIsLarge(rcSolve, rcOpen) && rcSolve.abDecided[KNAPSACK_BY_BOUND];
}

bool alwaysPays(const KnapsackSolve&, const OpenItems&)
{
  return true;
}

// ----- the steps before the last

StepOutcome fixByGroups(KnapsackSolve& rcSolve, const OpenItems& rcOpen, KnapsackStepUse eUse)
{
  const bool bAlways = eUse == STEP_ALWAYS;
  const Int  iMostGroups = bAlways ? rcOpen.iCount : rcOpen.iCount / rcSolve.rcSettings.iPairShare;
  return fixGroups(rcSolve.rcSettings.pfUpdate, rcSolve.iNumber, rcSolve.piWeight, rcSolve.piPrice,
                   rcOpen.iFree, iMostGroups, bAlways, rcSolve.piDecision, rcSolve.ruiMissingBytes);
}

StepOutcome fixByCore(KnapsackSolve& rcSolve, const OpenItems& rcOpen, KnapsackStepUse)
{
  return fixOutsideTheCore(rcSolve.iNumber, rcSolve.piWeight, rcSolve.piPrice, rcOpen.iFree,
                           rcSolve.piDecision, rcSolve.ruiMissingBytes);
}

StepOutcome fixByBounds(KnapsackSolve& rcSolve, const OpenItems& rcOpen, KnapsackStepUse)
{
  return reduceKnapsack(rcSolve.iNumber, rcSolve.piWeight, rcSolve.piPrice, rcOpen.iFree,
                        rcSolve.piDecision, rcSolve.ruiMissingBytes);
}

// ----- the last steps, over what is left open

// Decides every open item of the items given, at the capacity given.
typedef bool (*OpenSolver)(const KnapsackSolve& rcSolve, Int iNumber, const Int* piWeight,
                           const Int* piPrice, Int iFree, Int* piDecision);

bool subsetSumOver(const KnapsackSolve& rcSolve, Int iNumber, const Int* piWeight, const Int*,
                   Int iFree, Int* piDecision)
{
  return solveSubsetSum(iNumber, piWeight, iFree, piDecision, rcSolve.ruiMissingBytes,
                        rcSolve.rcSettings.pcProfile);
}

bool tableOver(const KnapsackSolve& rcSolve, Int iNumber, const Int* piWeight, const Int* piPrice,
               Int iFree, Int* piDecision)
{
  return solveTable(rcSolve.rcSettings, iNumber, piWeight, piPrice, iFree, piDecision,
                    rcSolve.ruiMissingBytes);
}

// The open items gathered in their order, each still open in aiDecision.
struct Gathered
{
  Int            iCount;
  WorkArray<Int> aiIndex;
  WorkArray<Int> aiWeight;
  WorkArray<Int> aiPrice;
  WorkArray<Int> aiDecision;
};

bool gather(const KnapsackSolve& rcSolve, Gathered& rcOpen)
{
  size_t& ruiMissingBytes = rcSolve.ruiMissingBytes;
  rcOpen.aiIndex = allocateWorkArray<Int>(rcOpen.iCount, ruiMissingBytes);
  rcOpen.aiWeight = allocateWorkArray<Int>(rcOpen.iCount, ruiMissingBytes);
  rcOpen.aiPrice = allocateWorkArray<Int>(rcOpen.iCount, ruiMissingBytes);
  rcOpen.aiDecision = allocateWorkArray<Int>(rcOpen.iCount, ruiMissingBytes);
  if (!rcOpen.aiIndex || !rcOpen.aiWeight || !rcOpen.aiPrice || !rcOpen.aiDecision)
  {
    return false;
  }
  Int j = 0;
  for (Int k = 0; k < rcSolve.iNumber; k++)
  {
    if (rcSolve.piDecision[k] == KNAPSACK_OPEN)
    {
      rcOpen.aiIndex[j] = k;
      rcOpen.aiWeight[j] = rcSolve.piWeight[k];
      rcOpen.aiPrice[j] = rcSolve.piPrice[k];
      rcOpen.aiDecision[j++] = KNAPSACK_OPEN;
    }
  }
  return true;
}

// Where no step has fixed any item, the solver takes the items as they are,
// without a copy (the capacity still free is then the whole); else the open
// ones gathered, their decisions put back in place after.
StepOutcome solveOpen(const KnapsackSolve& rcSolve, const OpenItems& rcOpen, OpenSolver pfSolve)
{
  if (rcOpen.iCount == rcSolve.iFirstOpen)
  {
    return pfSolve(rcSolve, rcSolve.iNumber, rcSolve.piWeight, rcSolve.piPrice, rcOpen.iFree,
                   rcSolve.piDecision)
               ? STEP_DECIDED_ALL
               : STEP_OUT_OF_MEMORY;
  }
  Gathered cGathered = {rcOpen.iCount, nullptr, nullptr, nullptr, nullptr};
  if (!gather(rcSolve, cGathered) ||
      !pfSolve(rcSolve, cGathered.iCount, cGathered.aiWeight.get(), cGathered.aiPrice.get(),
               rcOpen.iFree, cGathered.aiDecision.get()))
  {
    return STEP_OUT_OF_MEMORY;
  }
  for (Int j = 0; j < cGathered.iCount; j++)
  {
    rcSolve.piDecision[cGathered.aiIndex[j]] = cGathered.aiDecision[j];
  }
  return STEP_DECIDED_ALL;
}

StepOutcome solveBySubsetSum(KnapsackSolve& rcSolve, const OpenItems& rcOpen, KnapsackStepUse)
{
  return rcOpen.bOneRatio ? solveOpen(rcSolve, rcOpen, subsetSumOver) : STEP_DECLINED;
}

StepOutcome solveByTable(KnapsackSolve& rcSolve, const OpenItems& rcOpen, KnapsackStepUse)
{
  return solveOpen(rcSolve, rcOpen, tableOver);
}

// ----- the loop

bool runs(const KnapsackStep& rcStep, KnapsackStepUse eUse, const KnapsackSolve& rcSolve,
          const OpenItems& rcOpen)
{
  return eUse == STEP_ALWAYS || (eUse == STEP_WHEN_IT_PAYS && rcStep.pfPays(rcSolve, rcOpen));
}

// The ways of the items a step decided: those whose way still reads the
// table's and that are no longer open.
void markWays(Int iNumber, const Int* piDecision, KnapsackWay eWay, KnapsackWay* peWay)
{
  for (Int k = 0; k < iNumber; k++)
  {
    peWay[k] = peWay[k] == KNAPSACK_BY_TABLE && piDecision[k] != KNAPSACK_OPEN ? eWay : peWay[k];
  }
}

double solveAndTraceSeconds(const KnapsackProfile* pcProfile)
{
  return pcProfile != nullptr ? pcProfile->dSolveSeconds + pcProfile->dTraceSeconds : 0;
}

// The open items as the loop sees them: brought up to date only where a
// step runs next, so that no pass over the items is made for nothing; the
// items a step decided are counted for the profile then.
struct Seen
{
  OpenItems cOpen;
  bool      bStale;   ///< a step has decided since cOpen was made
  Int       iDecider; ///< that step, or -1
};

void refresh(const KnapsackSolve& rcSolve, Seen& rcSeen)
{
  if (!rcSeen.bStale)
  {
    return;
  }
  const OpenItems        cNow = summariseOpen(rcSolve.iNumber, rcSolve.piWeight, rcSolve.piPrice,
                                              rcSolve.iCapacity, rcSolve.piDecision);
  KnapsackProfile* const pcProfile = rcSolve.rcSettings.pcProfile;
  if (pcProfile != nullptr)
  {
    pcProfile->allStepItems[rcSeen.iDecider] += rcSeen.cOpen.iCount - cNow.iCount;
  }
  rcSeen = {cNow, false, -1};
}

// After step i decided: every open item (nothing is left to see), or some.
void decided(const KnapsackSolve& rcSolve, Int i, StepOutcome eOutcome, Seen& rcSeen)
{
  KnapsackProfile* const pcProfile = rcSolve.rcSettings.pcProfile;
  if (eOutcome == STEP_DECIDED_ALL && pcProfile != nullptr)
  {
    pcProfile->allStepItems[i] += rcSeen.cOpen.iCount;
  }
  rcSeen.bStale = eOutcome == STEP_DECIDED;
  rcSeen.iDecider = i;
  rcSeen.cOpen.iCount = eOutcome == STEP_DECIDED_ALL ? 0 : rcSeen.cOpen.iCount;
}

bool solveInSteps(const KnapsackSettings& rcSettings, Int iNumber, const Int* piWeight,
                  const Int* piPrice, Int iCapacity, Int* piDecision, KnapsackWay* peWay,
                  size_t& ruiMissingBytes)
{
  const auto   cStart = std::chrono::steady_clock::now();
  const double dLastSteps = solveAndTraceSeconds(rcSettings.pcProfile);
  Seen cSeen = {openItems(iNumber, piWeight, piPrice, iCapacity, piDecision, peWay), false, -1};
  KnapsackSolve cSolve = {rcSettings, iNumber,         piWeight,           piPrice, iCapacity,
                          piDecision, ruiMissingBytes, cSeen.cOpen.iCount, {}};
  for (Int i = 0; i < KNAPSACK_STEPS && cSeen.cOpen.iCount > 0; i++)
  {
    const KnapsackStep&   rcStep = g_acKnapsackSteps[i];
    const KnapsackStepUse eUse = rcSettings.aeUse[i];
    if (eUse == STEP_NEVER)
    {
      continue;
    }
    refresh(cSolve, cSeen);
    if (cSeen.cOpen.iCount == 0 || !runs(rcStep, eUse, cSolve, cSeen.cOpen))
    {
      continue;
    }
    const StepOutcome eOutcome = rcStep.pfFix(cSolve, cSeen.cOpen, eUse);
    if (eOutcome == STEP_OUT_OF_MEMORY)
    {
      return false;
    }
    if (eOutcome != STEP_DECLINED)
    {
      cSolve.abDecided[rcStep.eWay] = true;
      decided(cSolve, i, eOutcome, cSeen);
      if (peWay != nullptr)
      {
        markWays(iNumber, piDecision, rcStep.eWay, peWay);
      }
    }
  }
  if (rcSettings.pcProfile != nullptr)
  {
    refresh(cSolve, cSeen); // the count of a last step that left items open
    rcSettings.pcProfile->dReduceSeconds +=
        secondsSince(cStart) - (solveAndTraceSeconds(rcSettings.pcProfile) - dLastSteps);
  }
  return true;
}
} // namespace

const KnapsackStep g_acKnapsackSteps[KNAPSACK_STEPS] = {
    {"core", KNAPSACK_BY_BOUND, corePays, fixByCore},
    {"identical items", KNAPSACK_BY_GROUP, tableIsLarge, fixByGroups},
    {"bounds", KNAPSACK_BY_BOUND, boundsPay, fixByBounds},
    {"identical items after the bounds", KNAPSACK_BY_GROUP, groupsPayAfterBounds, fixByGroups},
    {"subset sum", KNAPSACK_BY_SUBSET_SUM, alwaysPays, solveBySubsetSum},
    {"table", KNAPSACK_BY_TABLE, alwaysPays, solveByTable},
};

KnapsackSettings solveKnapsackSettings(double dCells)
{
  KnapsackSettings cSettings = {selectRowUpdate(dCells), {},         STEP_MIN_CELLS,
                                CORE_MIN_ITEMS,          PAIR_SHARE, KNAPSACK_BIT_BYTES,
                                KNAPSACK_KEPT_BYTES,     0,          nullptr};
  std::fill(cSettings.aeUse, cSettings.aeUse + KNAPSACK_STEPS, STEP_WHEN_IT_PAYS);
  return cSettings;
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
