#ifndef DRAV_KNAPSACK_GROUPRULE_H
#define DRAV_KNAPSACK_GROUPRULE_H

#include <cstddef>

#include "RowUpdate.h"
#include "SolverSettings.h"

// Fixes, among the open items (piDecision KNAPSACK_OPEN, each of weight 1
// or more and a price above 0), copies of identical items, at the capacity
// still free iFree.
//
// Among items of equal weight and price the tie rule always takes the
// latest m of them: a set that takes a copy and leaves a later one has an
// equal set, the two swapped, that it prefers. So with lo and hi the least
// and the most copies of a group that any best set takes, the latest lo
// copies are taken and all but the latest hi are left out; the copies
// between stay open, and the rest of the solve picks among them at the
// capacity the copies fixed in leave free. Bounds of the
// relaxation narrow each group's counts first, per group; the counts left
// are then made exact from the best prices of all other groups at each
// capacity, computed for every group by leaving one group out at a time,
// where that costs fewer cell updates than the table would over the same copies
// and they do not all have one price per weight (the subset sum decides
// those); with bHalveAlways, wherever copies are left.
//
// Returns STEP_DECIDED, or, with nothing changed, STEP_DECLINED when the
// open items hold more than iMostGroups distinct (weight, price) pairs and
// STEP_OUT_OF_MEMORY when its working memory cannot be had (ruiMissingBytes:
// the size it asked for).
StepOutcome fixGroups(RowUpdate pfUpdate, Int iNumber, const Int* piWeight, const Int* piPrice,
                      Int iFree, Int iMostGroups, bool bHalveAlways, Int* piDecision,
                      size_t& ruiMissingBytes);

#endif
