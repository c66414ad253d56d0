#ifndef DRAV_KNAPSACKROW_H
#define DRAV_KNAPSACKROW_H

#include <cstddef>

#include "Types.h"

// One item's step of the knapsack table, in place, over the capacities
// uiBegin .. uiEnd-1 (both multiples of 8): piRow[c] holds the best prices
// of the later items and becomes the best prices with this item allowed too.
// Capacities below uiBegin are read (at c - iWeight) but never written.
// When pucBits is not null, bit c - uiBegin (byte (c - uiBegin) / 8, bit
// c % 8) is set exactly where taking the item beats leaving it out.
// Sums wrap as 32-bit unsigned ones do: cells that the caller does not rely
// on may hold stale values, and any value there must be harmless.
typedef void (*RowUpdate)(Int* piRow, size_t uiBegin, size_t uiEnd, Int iWeight, Int iPrice,
                          UChar* pucBits);

void updateRowPortable(Int* piRow, size_t uiBegin, size_t uiEnd, Int iWeight, Int iPrice,
                       UChar* pucBits);

#if defined(__x86_64__) || defined(__i386__)
#define DRAV_HAVE_AVX2_ROW 1
void updateRowAvx2(Int* piRow, size_t uiBegin, size_t uiEnd, Int iWeight, Int iPrice,
                   UChar* pucBits);
#endif

// The fastest update this processor runs.
RowUpdate selectRowUpdate();

// The whole row, capacities 0 .. uiCells-1.
inline void updateRowPortable(Int* piRow, size_t uiCells, Int iWeight, Int iPrice, UChar* pucBits)
{
  updateRowPortable(piRow, 0, uiCells, iWeight, iPrice, pucBits);
}
#ifdef DRAV_HAVE_AVX2_ROW
inline void updateRowAvx2(Int* piRow, size_t uiCells, Int iWeight, Int iPrice, UChar* pucBits)
{
  updateRowAvx2(piRow, 0, uiCells, iWeight, iPrice, pucBits);
}
#endif

#endif
