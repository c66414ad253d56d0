#ifndef DRAV_KNAPSACK_TABLE_H
#define DRAV_KNAPSACK_TABLE_H

#include <cstddef>

#include "SolverSettings.h"

// The knapsack by its table over all the items given, in their order, with
// the tie rule of solveKnapsack: items of price 0 or heavier than the
// capacity left out, those of weight 0 with a price taken, the others chosen
// by the table. Holds at most rcSettings.uiBitBytes of decision bits and
// uiKeptBytes of kept rows at once (but always one item's bits); false when
// its working memory cannot be had (ruiMissingBytes: the size it asked for).
bool solveTable(const KnapsackSettings& rcSettings, Int iNumber, const Int* piWeight,
                const Int* piPrice, Int iCapacity, Int* piDecision, size_t& ruiMissingBytes);

#endif
