#ifndef DRAV_KNAPSACKROW_H
#define DRAV_KNAPSACKROW_H

#include <cstddef>

#include "Types.h"

// One item's step of the knapsack table, in place: piRow holds the best
// prices of the later items for the capacities 0 .. iCells-1 (iCells a
// multiple of 8) and becomes the best prices with this item allowed too.
// When pucBits is not null, bit c (byte c/8, bit c%8) is set exactly where
// taking the item beats leaving it out at capacity c.
typedef void (*RowUpdate)(Int* piRow, size_t uiCells, Int iWeight, Int iPrice, UChar* pucBits);

void updateRowPortable(Int* piRow, size_t uiCells, Int iWeight, Int iPrice, UChar* pucBits);

#if defined(__x86_64__) || defined(__i386__)
#define DRAV_HAVE_AVX2_ROW 1
void updateRowAvx2(Int* piRow, size_t uiCells, Int iWeight, Int iPrice, UChar* pucBits);
#endif

// The fastest update this processor runs.
RowUpdate selectRowUpdate();

#endif
