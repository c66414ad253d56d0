#ifndef DRAV_KNAPSACK_H
#define DRAV_KNAPSACK_H

#include "Types.h"

// Exact 0/1 knapsack by dynamic programming over the capacities 0 .. iCapacity.
// Sets piDecision[k] to 1 for a set of items of total weight at most
// iCapacity and largest total price, else 0. Reading from item 0 on, an item
// is left out whenever a best set for the capacity still free can do without
// it, so ties go to the later items: a price of 0 is never taken, a weight of
// 0 with a price above 0 always is.
// Needs iNumber >= 1, no negative weight, price or capacity, and a sum of all
// prices that fits an Int. Returns false when its working memory cannot be had.
bool solveKnapsack(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                   Int* piDecision);

// The same, with the decision bits of at most iBlockItems items held at once:
// the value rows at block boundaries are kept and each later block is
// recomputed from its row during the trace-back. solveKnapsack picks the
// block size from the memory it allows itself.
bool solveKnapsackInBlocks(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                           Int* piDecision, Int iBlockItems);

#endif
