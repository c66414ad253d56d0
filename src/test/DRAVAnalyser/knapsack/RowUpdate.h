#ifndef DRAV_KNAPSACK_ROWUPDATE_H
#define DRAV_KNAPSACK_ROWUPDATE_H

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

// Built on x86-64 only; call one only where the processor has its instructions.
#ifdef DRAV_KNAPSACK_X86_ROWS
void updateRowAvx2(Int* piRow, size_t uiBegin, size_t uiEnd, Int iWeight, Int iPrice,
                   UChar* pucBits);
void updateRowAvx512(Int* piRow, size_t uiBegin, size_t uiEnd, Int iWeight, Int iPrice,
                     UChar* pucBits);
#endif

// One implementation of the row update, as the run-time choice, the tests
// and the benchmark see it.
struct RowUpdateEntry
{
  const char* pcName; ///< "portable", "avx2", "avx512"
  RowUpdate   pfUpdate;
  bool (*pfRuns)(); ///< whether this processor has its instructions
};

// Every implementation built here, slowest first; the portable one always.
extern const RowUpdateEntry g_acRowUpdates[];
extern const Int            g_iRowUpdates;

// The update of the widest vectors that this processor runs.
const RowUpdateEntry& widestRowUpdate();

// The fastest update here: where more than one vectorised update runs, each
// is timed once per process, on the first call (about a tenth of a
// millisecond), since the widest is not always the fastest.
const RowUpdateEntry& fastestRowUpdate();

// Table cells (items x (capacity + 1)) from which a solve takes the fastest
// update: about 10 ms of work, so that the timing costs at most about 1%
// and a small run never pays for it.
const double TIMED_CHOICE_CELLS = 134217728.0;

// The update for a solve of about dCells table cells: the fastest from
// TIMED_CHOICE_CELLS on, the widest below (and without a size). Every update
// leaves the same cells and bits, so this choice changes the speed alone.
RowUpdate selectRowUpdate(double dCells = 0);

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

// Most items swept together: the row streams through the caches once per so
// many items, while the items trail each other by little more than a tile.
const Int SWEEP_ITEMS = 16;

#endif
