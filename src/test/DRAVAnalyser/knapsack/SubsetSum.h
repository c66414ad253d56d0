#ifndef DRAV_KNAPSACK_SUBSETSUM_H
#define DRAV_KNAPSACK_SUBSETSUM_H

#include <cstddef>

#include "Types.h"

struct KnapsackProfile;

// Decides the open items (piDecision KNAPSACK_OPEN, each of weight 1 or
// more and a price above 0) when they all have one price per weight; one
// heavier than iCapacity is left out. The price of a set is then that ratio
// times its weight, and the best sets are exactly those of largest total
// weight within iCapacity. The choice is the table's, by the same rule:
// reading from the first open item on, one is left out whenever the later
// open items can still make up the weight that the best sets need from
// there. Other entries of piDecision stay as they are.
// Returns false when its working memory cannot be had (ruiMissingBytes: the
// size it asked for); then some open items may be decided, others not.
// pcProfile, when given, gets the time of the pass that finds the best
// weight and of the trace-back.
bool solveSubsetSum(Int iNumber, const Int* piWeight, Int iCapacity, Int* piDecision,
                    size_t& ruiMissingBytes, KnapsackProfile* pcProfile);

#endif
