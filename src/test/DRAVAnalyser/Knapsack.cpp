#include "Knapsack.h"

// Apart from the blocks so that a benchmark can link its own choice.
bool solveKnapsack(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                   Int* piDecision)
{
  return solveKnapsackWithin(iNumber, piWeight, piPrice, iCapacity, piDecision, KNAPSACK_BIT_BYTES);
}
