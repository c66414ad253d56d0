#ifndef DRAV_KNAPSACK_H
#define DRAV_KNAPSACK_H

#include <cstddef>

#include "Types.h"

// Decision bits held at once by solveKnapsack: every item's for 2,048 items
// or more at the largest capacity that the layer decision passes (262144).
// Beyond, computing blocks again costs about what faulting in fresh memory
// for their bits would: time stays the same while memory stays small.
const size_t KNAPSACK_BIT_BYTES = size_t(64) << 20;

// Value rows kept at once to compute blocks again from: beyond, only the rows
// entering groups of blocks are kept, and a group's rows are computed again
// when the trace-back reaches it.
const size_t KNAPSACK_KEPT_BYTES = size_t(256) << 20;

// Exact 0/1 knapsack by dynamic programming over the capacities 0 .. iCapacity.
// Sets piDecision[k] to 1 for a set of items of total weight at most
// iCapacity and largest total price, else 0. Reading from item 0 on, an item
// is left out whenever a best set for the capacity still free can do without
// it, so ties go to the later items: a price of 0 is never taken, a weight of
// 0 with a price above 0 always is.
// Needs iNumber >= 1, no negative weight, price or capacity, and a sum of all
// prices that fits an Int. Returns false when its working memory cannot be
// had; then, when puiMissingBytes is given, it receives the size of the
// allocation that failed. It holds at most KNAPSACK_BIT_BYTES of decision
// bits and KNAPSACK_KEPT_BYTES of kept rows at once.
bool solveKnapsack(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                   Int* piDecision, size_t* puiMissingBytes = nullptr);

#endif
