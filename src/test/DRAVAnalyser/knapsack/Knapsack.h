#ifndef DRAV_KNAPSACK_H
#define DRAV_KNAPSACK_H

#include <cstddef>

#include "Types.h"

// Decision bits held at once by solveKnapsack: every item's for 2,048 items
// or more at the largest capacity that the layer decision passes (262144).
// Beyond, computing blocks again costs about what faulting in fresh memory
// for their bits would: time stays the same while memory stays small.
const size_t KNAPSACK_BIT_BYTES = size_t(64) << 20;

// Exact 0/1 knapsack by dynamic programming over the capacities 0 .. iCapacity.
// Sets piDecision[k] to 1 for a set of items of total weight at most
// iCapacity and largest total price, else 0. Reading from item 0 on, an item
// is left out whenever a best set for the capacity still free can do without
// it, so ties go to the later items: a price of 0 is never taken, a weight of
// 0 with a price above 0 always is.
// Needs iNumber >= 1, no negative weight, price or capacity, and a sum of all
// prices that fits an Int. Returns false when its working memory cannot be had.
// It holds at most KNAPSACK_BIT_BYTES of decision bits at once.
bool solveKnapsack(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                   Int* piDecision);

// The same, with at most uiBitBytes of decision bits held at once (but
// always one item's): the value rows entering the later blocks of items are
// kept and each block is computed again from its row during the trace-back.
bool solveKnapsackWithin(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                         Int* piDecision, size_t uiBitBytes);

// The same, in blocks of iBlockItems items.
bool solveKnapsackInBlocks(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                           Int* piDecision, Int iBlockItems);

#endif
