#ifndef DRAV_KNAPSACK_OPENITEMS_H
#define DRAV_KNAPSACK_OPENITEMS_H

// The rules about the items still open, which the solver's loop, every
// gate and every step share: which items need no table, whether items have
// one price per weight, and the capacity still free for the open ones.
#include "Knapsack.h"

// Marks an item still open: no step has decided it yet.
const Int KNAPSACK_OPEN = -1;

// Whether an item needs the table at the capacity. One of price 0 or heavier
// than the capacity is never taken and one of weight 0 with a price always
// is; none of them changes a comparison of the others (weight 0 adds its
// price to every cell alike).
inline bool needsTable(Int iWeight, Int iPrice, Int iCapacity)
{
  return iPrice > 0 && iWeight > 0 && iWeight <= iCapacity;
}

// Whether an item that needs no table is taken: weight 0 and a price.
inline bool takenWithoutTable(Int iWeight, Int iPrice)
{
  return iWeight == 0 && iPrice > 0;
}

// How an item that needs no table is decided. A price of 0 comes first:
// such an item is never taken, whatever its weight.
inline KnapsackWay wayWithoutTable(Int iWeight, Int iPrice, Int iCapacity)
{
  return iPrice == 0           ? KNAPSACK_PRICE_ZERO
         : iWeight > iCapacity ? KNAPSACK_TOO_HEAVY
                               : KNAPSACK_WEIGHT_ZERO;
}

// Whether two items have the same price per weight, by exact
// cross-multiplication (weights and prices below 2^31: products below 2^62).
inline bool sameRatio(Int iWeightA, Int iPriceA, Int iWeightB, Int iPriceB)
{
  return static_cast<long long>(iPriceA) * iWeightB == static_cast<long long>(iPriceB) * iWeightA;
}

// The open items as the gates see them, and the capacity still free for
// them: the capacity less the weights of the items taken so far.
struct OpenItems
{
  Int       iCount;
  long long llWeight;     ///< of all of them
  long long llTableCells; ///< of their table at the capacity still free
  bool      bOneRatio;    ///< all of one price per weight (true when none is open)
  Int       iFree;
};

// Decides the items that need no table, each with its way (peWay, when
// given), and leaves every other item open, its way read as the table's
// until a step decides it: the table decides whatever is left. Returns the
// open items.
OpenItems openItems(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                    Int* piDecision, KnapsackWay* peWay);

// The items open after some steps.
OpenItems summariseOpen(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                        const Int* piDecision);

#endif
