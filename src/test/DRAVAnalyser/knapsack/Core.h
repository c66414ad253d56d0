#ifndef DRAV_KNAPSACK_CORE_H
#define DRAV_KNAPSACK_CORE_H

#include <cstddef>

#include "SolverSettings.h"

// Fixes, among the open items (piDecision KNAPSACK_OPEN) that need the
// table at the capacity still free iFree, those that take the same choice
// in every best set of them, by the bounds of Reduction.h, without sorting
// every item: only the order around the break item (the core) is sorted,
// the rest is known by buckets of price per weight. It fixes at most what
// the first pass of reduceKnapsack fixes; what it leaves open, solved at
// iFree less the weights fixed in, in the original order, by the tie rule
// of solveKnapsack, completes the same decisions as the whole.
// Returns STEP_DECIDED, or STEP_OUT_OF_MEMORY with nothing changed when its
// working memory cannot be had (ruiMissingBytes: the size it asked for).
StepOutcome fixOutsideTheCore(Int iNumber, const Int* piWeight, const Int* piPrice, Int iFree,
                              Int* piDecision, size_t& ruiMissingBytes);

#endif
