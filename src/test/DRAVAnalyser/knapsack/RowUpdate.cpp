// The portable row update, the table of every implementation built, and the
// sweep that applies several items' updates tile by tile.
#include "RowUpdate.h"

#include <algorithm>
#include <cstring>

void updateRowPortable(Int* piRow, size_t uiBegin, size_t uiEnd, Int iWeight, Int iPrice,
                       UChar* pucBits)
{
  const size_t uiWeight = static_cast<size_t>(iWeight);
  if (pucBits != nullptr)
  {
    memset(pucBits, 0, (uiEnd - uiBegin) / 8);
  }
  // Downwards, so that piRow[c - w] still holds the later items' value.
  for (size_t c = uiEnd; c-- > std::max(uiBegin, uiWeight);)
  {
    const Int iTaken =
        static_cast<Int>(static_cast<UInt>(piRow[c - uiWeight]) + static_cast<UInt>(iPrice));
    if (iTaken > piRow[c])
    {
      piRow[c] = iTaken;
      if (pucBits != nullptr)
      {
        pucBits[(c - uiBegin) >> 3] |= static_cast<UChar>(1u << (c & 7));
      }
    }
  }
}

namespace
{
bool runsEverywhere()
{
  return true;
}

#ifdef DRAV_KNAPSACK_X86_ROWS
bool runsAvx2()
{
  return __builtin_cpu_supports("avx2");
}

bool runsAvx512()
{
  return __builtin_cpu_supports("avx512f");
}
#endif
} // namespace

const RowUpdateEntry g_acRowUpdates[] = {
    {"portable", updateRowPortable, runsEverywhere},
#ifdef DRAV_KNAPSACK_X86_ROWS
    {"avx2", updateRowAvx2, runsAvx2},
    {"avx512", updateRowAvx512, runsAvx512},
#endif
};
const Int g_iRowUpdates = sizeof(g_acRowUpdates) / sizeof(g_acRowUpdates[0]);

namespace
{
// Cells one item updates before the next item gets its turn.
const size_t SWEEP_TILE_CELLS = 2048;
} // namespace

void sweepItems(RowUpdate pfUpdate, Int* piRow, const SweepItem* pcItems, Int iItems)
{
  // auiDone[j]: item j has updated every cell from there up. An item that is
  // not done still reads and writes cells below that: a later item reads
  // and writes only above all of them, so it sees every cell as the items
  // before it leave it.
  size_t auiDone[SWEEP_ITEMS];
  for (Int j = 0; j < iItems; j++)
  {
    auiDone[j] = pcItems[j].uiEnd;
  }
  bool bLeft = true;
  while (bLeft)
  {
    bLeft = false;
    bool   bEarlierBusy = false; // some item before j is not done
    size_t uiBusyTop = 0;        // the highest cell such an item has reached
    for (Int j = 0; j < iItems; j++)
    {
      const SweepItem& rcItem = pcItems[j];
      // Its fill copies the top cell of the item before, so it starts after it.
      const bool bWaits = j > 0 && auiDone[j - 1] == pcItems[j - 1].uiEnd;
      size_t     uiLimit = rcItem.uiBegin;
      if (bEarlierBusy)
      {
        const size_t uiReadable = uiBusyTop + static_cast<size_t>(rcItem.iWeight);
        uiLimit = std::max(uiLimit, (uiReadable + 7) / 8 * 8);
      }
      if (!bWaits && uiLimit < auiDone[j])
      {
        if (auiDone[j] == rcItem.uiEnd)
        {
          std::fill(piRow + rcItem.uiFillFrom, piRow + rcItem.uiEnd, piRow[rcItem.uiFillFrom - 1]);
        }
        const size_t uiLow = std::max(uiLimit, auiDone[j] - std::min(auiDone[j], SWEEP_TILE_CELLS));
        pfUpdate(piRow, uiLow, auiDone[j], rcItem.iWeight, rcItem.iPrice,
                 rcItem.pucBits != nullptr ? rcItem.pucBits + (uiLow - rcItem.uiBegin) / 8
                                           : nullptr);
        auiDone[j] = uiLow;
      }
      if (auiDone[j] > rcItem.uiBegin)
      {
        bLeft = true;
        bEarlierBusy = true;
        uiBusyTop = std::max(uiBusyTop, auiDone[j]);
      }
    }
  }
}
