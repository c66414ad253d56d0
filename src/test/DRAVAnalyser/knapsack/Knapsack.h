#ifndef DRAV_KNAPSACK_H
#define DRAV_KNAPSACK_H

#include <cstddef>

#include "Types.h"

// The largest capacity the knapsack is given: the layer decision halves its
// capacity, weights and prices together until the capacity is this or less,
// and the two memory limits below are counted from it.
const Int KNAPSACK_MAX_CAPACITY = 262144;

// Decision bits held at once by solveKnapsack, 64 MiB: every item's for
// 2,048 items or more at KNAPSACK_MAX_CAPACITY. Beyond, computing blocks
// again costs about what faulting in fresh memory for their bits would: time
// stays the same while memory stays small.
const size_t KNAPSACK_BIT_BYTES = size_t(2048) * (KNAPSACK_MAX_CAPACITY / 8);

// Value rows kept at once to compute blocks again from, 256 MiB: 256 rows at
// KNAPSACK_MAX_CAPACITY. Beyond, only the rows entering sections (runs of
// blocks) are kept, and a section's rows are computed again when the
// trace-back reaches it.
const size_t KNAPSACK_KEPT_BYTES = size_t(256) * KNAPSACK_MAX_CAPACITY * sizeof(Int);

// How the solver decided an item, for a caller that asks (peWay below). The
// first three need no table (a price of 0 comes first: such an item is
// never taken, whatever its weight); the others name the step that decided.
enum KnapsackWay : UChar
{
  KNAPSACK_PRICE_ZERO,   ///< left out without the table: its price is 0
  KNAPSACK_TOO_HEAVY,    ///< left out without the table: heavier than the capacity
  KNAPSACK_WEIGHT_ZERO,  ///< taken without the table: weight 0 and a price above 0
  KNAPSACK_BY_BOUND,     ///< fixed by a bound (of the bounds or of the expanding core):
                         ///< every best set makes the same choice
  KNAPSACK_BY_GROUP,     ///< fixed by the rule of identical items: of several items of
                         ///< equal weight and price the latest are the ones taken, and
                         ///< the count of them is bounded, or known, for every best set
  KNAPSACK_BY_TABLE,     ///< chosen or left by the table of the items still open
  KNAPSACK_BY_SUBSET_SUM ///< chosen or left by the subset sum: the items still open
                         ///< all had one price per weight
};
const Int KNAPSACK_WAYS = KNAPSACK_BY_SUBSET_SUM + 1;

// Exact 0/1 knapsack by dynamic programming over the capacities 0 .. iCapacity.
// Sets piDecision[k] to 1 for a set of items of total weight at most
// iCapacity and largest total price, else 0. Reading from item 0 on, an item
// is left out whenever a best set for the capacity still free can do without
// it, so ties go to the later items: a price of 0 is never taken, a weight of
// 0 with a price above 0 always is.
// Needs iNumber >= 1, no negative weight, price or capacity, and a sum of all
// prices that fits an Int. Returns false when its working memory cannot be
// had; then, when puiMissingBytes is given, it receives the size in bytes of
// the allocation that failed. It holds at most KNAPSACK_BIT_BYTES of decision
// bits and KNAPSACK_KEPT_BYTES of kept rows at once.
// peWay, when given, receives for each item (iNumber entries) how it was
// decided. The decisions are the same with it as without it; it costs a
// pass or two over the items when given, nothing when not.
bool solveKnapsack(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                   Int* piDecision, size_t* puiMissingBytes = nullptr,
                   KnapsackWay* peWay = nullptr);

#endif
