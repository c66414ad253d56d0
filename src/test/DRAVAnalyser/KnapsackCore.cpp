#include "KnapsackCore.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "KnapsackPages.h"
#include "KnapsackRow.h"
#include "KnapsackSweep.h"

namespace
{
// Rows start on a cache line, so that the eight-cell loads and stores of a
// block never straddle two.
const size_t ROW_ALIGN_CELLS = 16;

Int* alignRow(Int* piCells)
{
  const uintptr_t uiAddress = reinterpret_cast<uintptr_t>(piCells);
  const uintptr_t uiAlign = ROW_ALIGN_CELLS * sizeof(Int);
  return piCells + (uiAlign - uiAddress % uiAlign) % uiAlign / sizeof(Int);
}

// What every pass reads.
struct Items
{
  const Int*           piWeight;
  const Int*           piPrice;
  Int                  iCapacity;
  const KnapsackReach* pcReach;
};

// From state iEnd to state iBegin: items iEnd-1 down to iBegin, a few at a
// time. With pucBits, item k's bits go to pucBits + puiBitOffset[k].
void addItems(RowUpdate pfUpdate, Int* piRow, const Items& rcItems, Int iBegin, Int iEnd,
              UChar* pucBits, const size_t* puiBitOffset)
{
  SweepItem acSweep[SWEEP_ITEMS];
  Int       iSwept = 0;
  for (Int k = iEnd - 1; k >= iBegin; k--)
  {
    if (isUsedItem(rcItems.piWeight[k], rcItems.piPrice[k], rcItems.iCapacity))
    {
      const KnapsackReach& rcAfter = rcItems.pcReach[k];
      acSweep[iSwept++] = {rcItems.piWeight[k],
                           rcItems.piPrice[k],
                           rcAfter.uiBegin,
                           rcAfter.uiEnd,
                           rcItems.pcReach[k + 1].uiEnd,
                           pucBits != nullptr ? pucBits + puiBitOffset[k] : nullptr};
    }
    if (iSwept == SWEEP_ITEMS || (k == iBegin && iSwept > 0))
    {
      sweepItems(pfUpdate, piRow, acSweep, iSwept);
      iSwept = 0;
    }
  }
}

// The trace-back over one block, riFree the capacity still free: an item is
// taken where its bit is set, or where everything left fits anyway.
void decideItems(const Items& rcItems, Int iBegin, Int iEnd, const UChar* pucBits,
                 const size_t* puiBitOffset, Int& riFree, Int* piDecision)
{
  for (Int k = iBegin; k < iEnd; k++)
  {
    const KnapsackReach& rcReach = rcItems.pcReach[k];
    bool                 bTaken = false;
    if (isUsedItem(rcItems.piWeight[k], rcItems.piPrice[k], rcItems.iCapacity))
    {
      const size_t uiBit = static_cast<size_t>(riFree) - rcReach.uiBegin;
      bTaken = riFree > rcReach.iTop || ((pucBits[puiBitOffset[k] + uiBit / 8] >> (uiBit % 8)) & 1);
    }
    piDecision[k] = bTaken ? 1 : 0;
    riFree -= bTaken ? rcItems.piWeight[k] : 0;
  }
}

size_t windowCells(const KnapsackReach& rcReach)
{
  return rcReach.uiEnd - rcReach.uiBegin;
}

// Where everything goes: item k's bits at puiBitOffset[k] in the buffer of
// its block, the row entering block b (b >= 1) at puiKeptOffset[b] among the
// kept rows, over its state's reach only.
struct Layout
{
  const Int* piBlockStart;
  Int        iBlocks;
  size_t*    puiBitOffset;
  size_t*    puiKeptOffset;
  size_t     uiBitBytes;  ///< the largest block's bits
  size_t     uiKeptCells; ///< all kept rows together
};

void layOut(const Items& rcItems, Layout& rcLayout)
{
  rcLayout.uiBitBytes = 0;
  rcLayout.uiKeptCells = 0;
  for (Int iBlock = 0; iBlock < rcLayout.iBlocks; iBlock++)
  {
    size_t uiBlockBytes = 0;
    for (Int k = rcLayout.piBlockStart[iBlock]; k < rcLayout.piBlockStart[iBlock + 1]; k++)
    {
      rcLayout.puiBitOffset[k] = uiBlockBytes;
      uiBlockBytes +=
          keptBitBytes(rcItems.piWeight, rcItems.piPrice, rcItems.iCapacity, rcItems.pcReach, k);
    }
    rcLayout.uiBitBytes = std::max(rcLayout.uiBitBytes, uiBlockBytes);
    rcLayout.puiKeptOffset[iBlock] = rcLayout.uiKeptCells;
    if (iBlock > 0)
    {
      rcLayout.uiKeptCells += windowCells(rcItems.pcReach[rcLayout.piBlockStart[iBlock + 1]]);
    }
  }
}

// From the last block to the first: block 0's bits are kept, and the rows
// entering the other blocks.
void passForward(RowUpdate pfUpdate, const Items& rcItems, const Layout& rcLayout, Int* piRow,
                 Int* piKept, UChar* pucBits)
{
  for (Int iBlock = rcLayout.iBlocks - 1; iBlock >= 0; iBlock--)
  {
    const Int            iBegin = rcLayout.piBlockStart[iBlock];
    const Int            iEnd = rcLayout.piBlockStart[iBlock + 1];
    const KnapsackReach& rcEntry = rcItems.pcReach[iEnd];
    if (iBlock > 0)
    {
      std::copy(piRow + rcEntry.uiBegin, piRow + rcEntry.uiEnd,
                piKept + rcLayout.puiKeptOffset[iBlock]);
    }
    addItems(pfUpdate, piRow, rcItems, iBegin, iEnd, iBlock == 0 ? pucBits : nullptr,
             rcLayout.puiBitOffset);
  }
}

// From the first block to the last, computing each later block's bits again
// from the row kept for it.
void traceBack(RowUpdate pfUpdate, const Items& rcItems, const Layout& rcLayout, Int* piRow,
               const Int* piKept, UChar* pucBits, Int* piDecision)
{
  Int iFree = rcItems.iCapacity;
  for (Int iBlock = 0; iBlock < rcLayout.iBlocks; iBlock++)
  {
    const Int iBegin = rcLayout.piBlockStart[iBlock];
    const Int iEnd = rcLayout.piBlockStart[iBlock + 1];
    if (iBlock > 0)
    {
      const KnapsackReach& rcEntry = rcItems.pcReach[iEnd];
      const Int*           piEntry = piKept + rcLayout.puiKeptOffset[iBlock];
      std::copy(piEntry, piEntry + windowCells(rcEntry), piRow + rcEntry.uiBegin);
      addItems(pfUpdate, piRow, rcItems, iBegin, iEnd, pucBits, rcLayout.puiBitOffset);
    }
    decideItems(rcItems, iBegin, iEnd, pucBits, rcLayout.puiBitOffset, iFree, piDecision);
  }
}
} // namespace

size_t keptBitBytes(const Int* piWeight, const Int* piPrice, Int iCapacity,
                    const KnapsackReach* pcReach, Int k)
{
  return isUsedItem(piWeight[k], piPrice[k], iCapacity) ? windowCells(pcReach[k]) / 8 : 0;
}

bool solveKnapsackOverBlocks(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                             Int* piDecision, const KnapsackReach* pcReach, const Int* piBlockStart,
                             Int iBlocks)
{
  static const RowUpdate s_pfUpdateRow = selectRowUpdate();
  const Items            cItems = {piWeight, piPrice, iCapacity, pcReach};

  std::unique_ptr<size_t[]> auiBitOffset(new (std::nothrow) size_t[iNumber]);
  std::unique_ptr<size_t[]> auiKeptOffset(new (std::nothrow) size_t[iBlocks]);
  if (!auiBitOffset || !auiKeptOffset)
  {
    return false;
  }
  Layout cLayout = {piBlockStart, iBlocks, auiBitOffset.get(), auiKeptOffset.get(), 0, 0};
  layOut(cItems, cLayout);

  const size_t             uiRowCells = static_cast<size_t>(iCapacity) / 8 * 8 + 8;
  std::unique_ptr<Int[]>   aiRowCells(new (std::nothrow) Int[uiRowCells + ROW_ALIGN_CELLS]);
  std::unique_ptr<Int[]>   aiKept(new (std::nothrow) Int[std::max<size_t>(cLayout.uiKeptCells, 1)]);
  std::unique_ptr<UChar[]> aucBits(new (std::nothrow)
                                       UChar[std::max<size_t>(cLayout.uiBitBytes, 1)]);
  if (!aiRowCells || !aiKept || !aucBits)
  {
    return false;
  }
  adviseHugePages(aucBits.get(), cLayout.uiBitBytes);
  Int* piRow = alignRow(aiRowCells.get());
  std::fill(piRow, piRow + 8, 0); // state n: no item, every capacity worth 0

  passForward(s_pfUpdateRow, cItems, cLayout, piRow, aiKept.get(), aucBits.get());
  traceBack(s_pfUpdateRow, cItems, cLayout, piRow, aiKept.get(), aucBits.get(), piDecision);
  return true;
}
