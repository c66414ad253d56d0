// The reduction by bounds: most items of a large knapsack are decided before
// the table, and the table solves only the rest, the items left open.
//
// The items that need the table are ordered by price per weight; filling
// them in that order up to the first that does not fit (the break item)
// gives a feasible set, and continuing past it with every item that still
// fits gives a lower bound L on the best total price. For each item the
// linear relaxation with that item's choice flipped (left out if the fill
// takes it, taken if not) bounds every set that makes the flipped choice; if
// that bound is strictly below L, no best set makes it, and the item is
// fixed to the fill's choice. A bound equal to L fixes nothing: a best set
// may make the flipped choice, and the tie rule may pick that one.
//
// Why the tie rule survives: among all best sets the solver picks, reading
// from item 0 on, the one that leaves out an item whenever a best set with
// the choices so far can do without it. Every best set agrees on the fixed
// items, so the best sets are exactly the fixed choices together with a best
// set of the open items at the capacity the items fixed in leave free;
// comparing two of them item by item meets the fixed items as equal, and the
// choice is the open items' own, by the same rule, in their original order.
//
// Fixing again: with the fixed items gone, the relaxation of the open items is
// tighter than the one of the whole, so a few more passes fix more.
#include "Reduction.h"

#include <algorithm>
#include <climits>

#include "OpenItems.h"
#include "Relaxation.h"
#include "WorkArray.h"

namespace
{
// Passes over what is left; later ones fix fewer and fewer items.
const Int REDUCTION_PASSES = 8;

// The open items, in ratio order, at the capacity still free for them.
struct Order
{
  OpenItem* pcItem;
  Int       iOpen;
  long long llFree;
  long long llLower; ///< the total price of a feasible set of them
};

// Weights and prices of the first i items of the order, for i up to
// iCount: as far as a relaxation at twice the capacity reaches.
struct Prefix
{
  long long* pllWeight;
  long long* pllPrice;
  Int        iCount;
};

void sumPrefix(const Order& rcOrder, Prefix& rcPrefix)
{
  rcPrefix.pllWeight[0] = 0;
  rcPrefix.pllPrice[0] = 0;
  Int i = 0;
  for (; i < rcOrder.iOpen && rcPrefix.pllWeight[i] <= 2 * rcOrder.llFree; i++)
  {
    rcPrefix.pllWeight[i + 1] = rcPrefix.pllWeight[i] + rcOrder.pcItem[i].iWeight;
    rcPrefix.pllPrice[i + 1] = rcPrefix.pllPrice[i] + rcOrder.pcItem[i].iPrice;
  }
  rcPrefix.iCount = i;
}

// The relaxation of all open items at capacity llRoom, at most twice the
// capacity still free.
Relaxed relaxAt(const Order& rcOrder, const Prefix& rcPrefix, long long llRoom)
{
  long long* const pllEnd = rcPrefix.pllWeight + rcPrefix.iCount + 1;
  const Int        t =
      static_cast<Int>(std::upper_bound(rcPrefix.pllWeight, pllEnd, llRoom) - rcPrefix.pllWeight) -
      1;
  if (t == rcPrefix.iCount) // every item fits: nothing in part
  {
    return {rcPrefix.pllPrice[t], 0, 1, 0};
  }
  const OpenItem& rcItem = rcOrder.pcItem[t];
  return {rcPrefix.pllPrice[t], llRoom - rcPrefix.pllWeight[t], rcItem.iWeight, rcItem.iPrice};
}

// The count of items before the break item, after raising the lower bound
// to the fill's total price where that is higher.
Int findBreak(Order& rcOrder)
{
  long long llRoom = rcOrder.llFree;
  long long llFilled = 0;
  const Int iBreak = fillInOrder(rcOrder.pcItem, rcOrder.iOpen, llRoom, llFilled);
  rcOrder.llLower = std::max(rcOrder.llLower, llFilled);
  return iBreak;
}

// The choice that every best set makes for the item at position i of the
// order, or KNAPSACK_OPEN. Before the break the fill takes it: with it left
// out, the relaxation is the one at the capacity plus its weight, less its
// price. From the break on the fill leaves it out: with it taken, its price
// plus the relaxation of all open items at the capacity less its weight
// bounds the rest (the item itself among them only loosens that bound).
Int fixedChoice(const Order& rcOrder, const Prefix& rcPrefix, Int i, Int iBreak)
{
  const Int iWeight = rcOrder.pcItem[i].iWeight;
  const Int iPrice = rcOrder.pcItem[i].iPrice;
  if (i < iBreak)
  {
    const Relaxed cOut = relaxAt(rcOrder, rcPrefix, rcOrder.llFree + iWeight);
    return isBelow(cOut, -iPrice, rcOrder.llLower) ? 1 : KNAPSACK_OPEN;
  }
  if (iWeight > rcOrder.llFree)
  {
    return 0;
  }
  const Relaxed cIn = relaxAt(rcOrder, rcPrefix, rcOrder.llFree - iWeight);
  return isBelow(cIn, iPrice, rcOrder.llLower) ? 0 : KNAPSACK_OPEN;
}

// One pass: every choice it fixes holds in every best set of the open items,
// all of them together; the fixed items leave the order. Returns their count.
Int fixPass(Order& rcOrder, Prefix& rcPrefix, Int* piDecision)
{
  const Int iBreak = findBreak(rcOrder);
  sumPrefix(rcOrder, rcPrefix);
  // Items of equal weight and price on the same side of the break have the
  // same bound; they often come one after the other in the order.
  Int iChoice = KNAPSACK_OPEN;
  for (Int i = 0; i < rcOrder.iOpen; i++) // the order stays whole until every bound is known
  {
    const OpenItem& rcItem = rcOrder.pcItem[i];
    const bool bSame = i > 0 && i != iBreak && rcItem.iWeight == rcOrder.pcItem[i - 1].iWeight &&
                       rcItem.iPrice == rcOrder.pcItem[i - 1].iPrice;
    iChoice = bSame ? iChoice : fixedChoice(rcOrder, rcPrefix, i, iBreak);
    piDecision[rcItem.iIndex] = iChoice;
  }
  Int       iKept = 0;
  long long llTakenWeight = 0;
  long long llTakenPrice = 0;
  for (Int i = 0; i < rcOrder.iOpen; i++)
  {
    const OpenItem& rcItem = rcOrder.pcItem[i];
    if (piDecision[rcItem.iIndex] == KNAPSACK_OPEN)
    {
      rcOrder.pcItem[iKept++] = rcItem;
    }
    else if (piDecision[rcItem.iIndex] == 1)
    {
      llTakenWeight += rcItem.iWeight;
      llTakenPrice += rcItem.iPrice;
    }
  }
  const Int iFixed = rcOrder.iOpen - iKept;
  rcOrder.iOpen = iKept;
  // Every best set holds the items fixed in: the best of the rest is that much lower.
  rcOrder.llFree -= llTakenWeight;
  rcOrder.llLower -= llTakenPrice;
  return iFixed;
}
} // namespace

namespace
{
bool isBounded(const Int* piWeight, const Int* piPrice, Int iFree, const Int* piDecision, Int k)
{
  return piDecision[k] == KNAPSACK_OPEN && needsTable(piWeight[k], piPrice[k], iFree);
}
} // namespace

StepOutcome reduceKnapsack(Int iNumber, const Int* piWeight, const Int* piPrice, Int iFree,
                           Int* piDecision, size_t& ruiMissingBytes)
{
  Int       iBounded = 0;
  long long llPrices = 0;
  for (Int k = 0; k < iNumber; k++)
  {
    if (isBounded(piWeight, piPrice, iFree, piDecision, k))
    {
      iBounded++;
      llPrices += piPrice[k];
    }
  }
  // Prices beyond an Int break the table's own sums; such input is left to
  // the table as it is.
  if (iBounded == 0 || llPrices > INT_MAX)
  {
    return STEP_DECIDED;
  }
  const size_t uiPrefix =
      std::min<size_t>(static_cast<size_t>(iBounded), 2 * static_cast<size_t>(iFree) + 1) + 1;
  WorkArray<OpenItem>  acOrder(allocateWorkArray<OpenItem>(iBounded, ruiMissingBytes));
  WorkArray<long long> allWeight(allocateWorkArray<long long>(uiPrefix, ruiMissingBytes));
  WorkArray<long long> allPrice(allocateWorkArray<long long>(uiPrefix, ruiMissingBytes));
  if (!acOrder || !allWeight || !allPrice)
  {
    return STEP_OUT_OF_MEMORY;
  }
  Int iOpen = 0;
  for (Int k = 0; k < iNumber; k++)
  {
    if (isBounded(piWeight, piPrice, iFree, piDecision, k))
    {
      acOrder[iOpen++] = {piWeight[k], piPrice[k], k};
    }
  }
  std::sort(acOrder.get(), acOrder.get() + iOpen, BetterRatio());

  Order  cOrder = {acOrder.get(), iOpen, iFree, 0};
  Prefix cPrefix = {allWeight.get(), allPrice.get(), 0};
  for (Int iPass = 0; iPass < REDUCTION_PASSES && cOrder.iOpen > 0; iPass++)
  {
    if (fixPass(cOrder, cPrefix, piDecision) == 0)
    {
      break;
    }
  }
  return STEP_DECIDED;
}
