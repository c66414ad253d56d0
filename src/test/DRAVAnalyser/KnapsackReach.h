#ifndef DRAV_KNAPSACKREACH_H
#define DRAV_KNAPSACKREACH_H

#include <cstddef>

#include "Types.h"

// The capacities at which the knapsack's value row matters once items
// k .. n-1 are allowed (state k; state n allows none).
// - Below: the trace-back reaches item k with the capacity less the weights
//   of the items taken before it free, so at least the capacity less the
//   weights of all items before k; lower cells are never read, and neither
//   are they by the rows computed from this one.
// - Above: from the weights of items k .. n-1 together on, all of them fit
//   and the row is constant, so the trace-back takes every remaining item
//   without reading a bit.
// Items of price 0 or heavier than the capacity are never taken and change
// no cell that matters: they are skipped and count in neither sum.
struct KnapsackReach
{
  size_t uiBegin; ///< first cell kept, a multiple of 8
  size_t uiEnd;   ///< one past the last cell kept, a multiple of 8
  Int    iTop;    ///< highest capacity at which the row can still change
};

// Whether the solver processes item k at all.
bool isUsedItem(Int iWeight, Int iPrice, Int iCapacity);

// Fills pcReach[0 .. iNumber] with the reach of every state. The kept cells
// are never empty: where every remaining item fits anyway, the top one stays,
// because the rows above it are filled from it.
void findReach(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
               KnapsackReach* pcReach);

#endif
