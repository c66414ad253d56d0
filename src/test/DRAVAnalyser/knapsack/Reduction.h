#ifndef DRAV_KNAPSACK_REDUCTION_H
#define DRAV_KNAPSACK_REDUCTION_H

#include <cstddef>

#include "Types.h"

// Whether an item needs the table. One of price 0 or heavier than the
// capacity is never taken and one of weight 0 with a price always is; none
// of them changes a comparison of the others (weight 0 adds its price to
// every cell alike), so they are decided without the table.
inline bool isRowItem(Int iWeight, Int iPrice, Int iCapacity)
{
  return iPrice > 0 && iWeight > 0 && iWeight <= iCapacity;
}

// Marks an item still open: no step has decided it yet.
const Int KNAPSACK_OPEN = -1;

// Decides before the table the items that take the same choice in every
// best set, by bounds of the linear relaxation against a feasible fill.
// Sets piDecision[k] to 0 or 1 for an item it fixes and to KNAPSACK_OPEN for
// every other (items that do not need the table included), and
// riFree to iCapacity less the weights of the items fixed in. The open
// items, solved at that capacity in their original order by the tie rule of
// solveKnapsack, complete the same decisions as the whole.
// Returns the count of items fixed, or -1 when its working memory cannot be
// had (ruiMissingBytes: the size it asked for; piDecision is then not set).
Int reduceKnapsack(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                   Int* piDecision, Int& riFree, size_t& ruiMissingBytes);

#endif
