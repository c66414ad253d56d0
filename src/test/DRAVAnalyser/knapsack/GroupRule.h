#ifndef DRAV_KNAPSACK_GROUPRULE_H
#define DRAV_KNAPSACK_GROUPRULE_H

#include <cstddef>

#include "RowUpdate.h"
#include "Types.h"

// Fixes, among the open items (piDecision KNAPSACK_OPEN, each of weight 1
// to iCapacity and a price above 0), copies of identical items.
//
// Among items of equal weight and price the tie rule always takes the
// latest m of them: a set that takes a copy and leaves a later one has an
// equal set, the two swapped, that it prefers. So with lo and hi the least
// and the most copies of a group that any best set takes, the latest lo
// copies are taken and all but the latest hi are left out; the copies
// between stay open, and the rest of the solve picks among them at the
// capacity the copies fixed in leave free (riCoreCapacity). lo and hi come
// from the best prices of all other groups at each capacity, computed for
// every group by leaving one group out at a time.
//
// Returns the count of items fixed, 0 with nothing changed when the open
// items hold more than iMostGroups distinct (weight, price) pairs, and -1
// when its working memory cannot be had (ruiMissingBytes: the size it asked
// for; nothing is changed then).
Int fixGroups(RowUpdate pfUpdate, Int iNumber, const Int* piWeight, const Int* piPrice,
              Int iCapacity, Int iMostGroups, Int* piDecision, Int& riCoreCapacity,
              size_t& ruiMissingBytes);

#endif
