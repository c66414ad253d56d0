#include "KnapsackCore.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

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

struct Items
{
  const Int*           piWeight;
  const Int*           piPrice;
  Int                  iCapacity;
  const KnapsackReach* pcReach;
};

// From state iEnd to state iBegin: items iEnd-1 down to iBegin, a few at a
// time. With pucBits, item k's bits go to pucBits + puiBitOffset[k].
void xAddItems(RowUpdate pfUpdate, Int* piRow, const Items& rcItems, Int iBegin, Int iEnd,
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

void xDecide(const Items& rcItems, Int iBegin, Int iEnd, const UChar* pucBits,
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

  // Item k's bits sit at puiBitOffset[k] in its block's buffer; the rows
  // entering blocks 1 .. are kept over their state's reach only.
  std::unique_ptr<size_t[]> auiBitOffset(new (std::nothrow) size_t[iNumber]);
  std::unique_ptr<size_t[]> auiKeptOffset(new (std::nothrow) size_t[iBlocks]);
  if (!auiBitOffset || !auiKeptOffset)
  {
    return false;
  }
  size_t uiBitBytes = 0;
  size_t uiKeptCells = 0;
  for (Int iBlock = 0; iBlock < iBlocks; iBlock++)
  {
    size_t uiBlockBytes = 0;
    for (Int k = piBlockStart[iBlock]; k < piBlockStart[iBlock + 1]; k++)
    {
      auiBitOffset[k] = uiBlockBytes;
      uiBlockBytes += keptBitBytes(piWeight, piPrice, iCapacity, pcReach, k);
    }
    uiBitBytes = std::max(uiBitBytes, uiBlockBytes);
    auiKeptOffset[iBlock] = uiKeptCells;
    uiKeptCells += iBlock > 0 ? windowCells(pcReach[piBlockStart[iBlock + 1]]) : 0;
  }

  const size_t             uiRowCells = static_cast<size_t>(iCapacity) / 8 * 8 + 8;
  std::unique_ptr<Int[]>   aiRowCells(new (std::nothrow) Int[uiRowCells + ROW_ALIGN_CELLS]);
  std::unique_ptr<Int[]>   aiKept(new (std::nothrow) Int[std::max<size_t>(uiKeptCells, 1)]);
  std::unique_ptr<UChar[]> aucBits(new (std::nothrow) UChar[std::max<size_t>(uiBitBytes, 1)]);
  if (!aiRowCells || !aiKept || !aucBits)
  {
    return false;
  }
  Int* piRow = alignRow(aiRowCells.get());
  std::fill(piRow, piRow + 8, 0); // state n: no item, every capacity worth 0

  for (Int iBlock = iBlocks - 1; iBlock >= 0; iBlock--)
  {
    const KnapsackReach& rcEntry = pcReach[piBlockStart[iBlock + 1]];
    if (iBlock > 0)
    {
      std::copy(piRow + rcEntry.uiBegin, piRow + rcEntry.uiEnd, &aiKept[auiKeptOffset[iBlock]]);
    }
    xAddItems(s_pfUpdateRow, piRow, cItems, piBlockStart[iBlock], piBlockStart[iBlock + 1],
              iBlock == 0 ? aucBits.get() : nullptr, auiBitOffset.get());
  }

  Int iFree = iCapacity;
  for (Int iBlock = 0; iBlock < iBlocks; iBlock++)
  {
    if (iBlock > 0)
    {
      const KnapsackReach& rcEntry = pcReach[piBlockStart[iBlock + 1]];
      std::copy(&aiKept[auiKeptOffset[iBlock]],
                &aiKept[auiKeptOffset[iBlock]] + windowCells(rcEntry), piRow + rcEntry.uiBegin);
      xAddItems(s_pfUpdateRow, piRow, cItems, piBlockStart[iBlock], piBlockStart[iBlock + 1],
                aucBits.get(), auiBitOffset.get());
    }
    xDecide(cItems, piBlockStart[iBlock], piBlockStart[iBlock + 1], aucBits.get(),
            auiBitOffset.get(), iFree, piDecision);
  }
  return true;
}
