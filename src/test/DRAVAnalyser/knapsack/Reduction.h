#ifndef DRAV_KNAPSACK_REDUCTION_H
#define DRAV_KNAPSACK_REDUCTION_H

#include <cstddef>

#include "SolverSettings.h"

// Fixes, among the open items (piDecision KNAPSACK_OPEN) that need the
// table at the capacity still free iFree, those that take the same choice
// in every best set of them, by bounds of the linear relaxation against a
// feasible fill: piDecision 0 or 1. The items left open, solved at iFree
// less the weights fixed in, in their original order, by the tie rule of
// solveKnapsack, complete the same decisions as the whole.
// Returns STEP_DECIDED, or STEP_OUT_OF_MEMORY with nothing changed when its
// working memory cannot be had (ruiMissingBytes: the size it asked for).
StepOutcome reduceKnapsack(Int iNumber, const Int* piWeight, const Int* piPrice, Int iFree,
                           Int* piDecision, size_t& ruiMissingBytes);

#endif
