#include "KnapsackSweep.h"

#include <algorithm>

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
