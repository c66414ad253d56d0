// The analyser's knapsack replaced by the full-table reference: the
// baseline that the whole-program benchmarks measure the solver against.
#include "FullTableKnapsack.h"
#include "Knapsack.h"

bool solveKnapsack(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                   Int* piDecision)
{
  return fullTableKnapsack(iNumber, piWeight, piPrice, iCapacity, piDecision);
}
