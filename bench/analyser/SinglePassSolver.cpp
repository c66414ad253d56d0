// The analyser's knapsack holding every item's decision bits at once, with
// no block computed twice: the time that the memory bound of solveKnapsack
// is measured against. It links the solver library but not its
// solveKnapsack, which this definition takes the place of.
#include "Knapsack.h"

bool solveKnapsack(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                   Int* piDecision)
{
  return solveKnapsackInBlocks(iNumber, piWeight, piPrice, iCapacity, piDecision, iNumber);
}
