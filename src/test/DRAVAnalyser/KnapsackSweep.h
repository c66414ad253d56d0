#ifndef DRAV_KNAPSACKSWEEP_H
#define DRAV_KNAPSACKSWEEP_H

#include <cstddef>

#include "KnapsackRow.h"
#include "Types.h"

// One item's step over the value row, as the sweep needs it.
struct SweepItem
{
  Int    iWeight;
  Int    iPrice;
  size_t uiBegin;    ///< first cell updated, a multiple of 8
  size_t uiEnd;      ///< one past the last, a multiple of 8
  size_t uiFillFrom; ///< at most uiEnd: the cells from here up to uiEnd first take the value below
  UChar* pucBits;    ///< bits of the cells uiBegin .. uiEnd-1 (as RowUpdate writes them), or null
};

// Applies the items in order (pcItems[0] first) to the row, where no item's
// uiEnd is below the one before's: the same result, cell for cell and bit for
// bit, as filling and updating the row for one item after the other, but tile
// by tile. Each item trails the ones before it just far enough that the cells
// it reads are final and the cells it writes are no longer read; while the
// weights are small the few rows being updated stay in the processor's cache
// instead of the whole row streaming through memory once per item.
void sweepItems(RowUpdate pfUpdate, Int* piRow, const SweepItem* pcItems, Int iItems);

// Most items swept together.
const Int SWEEP_ITEMS = 8;

#endif
