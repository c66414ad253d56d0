#ifndef DRAV_KNAPSACK_SOLVERTESTING_H
#define DRAV_KNAPSACK_SOLVERTESTING_H

// Entry points of the solver for the tests, the fuzz targets and the
// benchmark only; the analyser includes Knapsack.h.
#include "RowUpdate.h"
#include "Types.h"

// solveKnapsack with the given row update instead of the one chosen for
// this processor; the update must run here.
bool solveKnapsackWithRowUpdate(RowUpdate pfUpdate, Int iNumber, const Int* piWeight,
                                const Int* piPrice, Int iCapacity, Int* piDecision);

#endif
