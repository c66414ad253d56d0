// The solver: the capacities that matter, the split of the items into blocks
// of decision bits, the pass that fills the value row from the last item to
// the first, and the trace-back that reads the bits from the first on.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "Knapsack.h"
#include "RowUpdate.h"

namespace
{
// Rows start on a cache line, so that the vector stores, which start on a
// multiple of their own width, never straddle two. The loads at c - w do
// whenever w is not such a multiple.
const size_t ROW_ALIGN_CELLS = 16;

Int* alignRow(Int* piCells)
{
  const uintptr_t uiAddress = reinterpret_cast<uintptr_t>(piCells);
  const uintptr_t uiAlign = ROW_ALIGN_CELLS * sizeof(Int);
  return piCells + (uiAlign - uiAddress % uiAlign) % uiAlign / sizeof(Int);
}

// Asks Linux to back the whole 2 MiB pages inside the bits buffer with huge
// pages: writing tens of megabytes of bits once then costs one page fault
// per 2 MiB instead of one per 4 KiB, and those faults cost more than
// computing the bits. Only a hint: where it is not honoured nothing changes.
void adviseHugePages(void* pvBuffer, size_t uiBytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const uintptr_t uiHuge = uintptr_t(2) << 20;
  const uintptr_t uiStart = reinterpret_cast<uintptr_t>(pvBuffer);
  const uintptr_t uiFirst = (uiStart + uiHuge - 1) / uiHuge * uiHuge;
  const uintptr_t uiLast = (uiStart + uiBytes) / uiHuge * uiHuge;
  if (uiLast > uiFirst)
  {
    (void)madvise(reinterpret_cast<void*>(uiFirst), uiLast - uiFirst, MADV_HUGEPAGE);
  }
#else
  (void)pvBuffer;
  (void)uiBytes;
#endif
}

// Whether item k gets a row update. One of price 0 or heavier than the
// capacity is never taken and one of weight 0 with a price always is; none
// of them changes a comparison of the others (weight 0 adds its price to
// every cell alike), so they are decided without the row and count in
// neither sum of weights below.
bool isRowItem(Int iWeight, Int iPrice, Int iCapacity)
{
  return iPrice > 0 && iWeight > 0 && iWeight <= iCapacity;
}

// The capacities at which the value row matters once items k .. n-1 are
// allowed (state k; state n allows none).
// - Below: the trace-back reaches item k with the capacity less the weights
//   of the items taken before it free, so at least the capacity less the
//   weights of all items before k; lower cells are never read, and neither
//   are they by the rows computed from this one.
// - Above: from the weights of items k .. n-1 together on, all of them fit
//   and the row is constant, so the trace-back takes every remaining item
//   without reading a bit.
struct Reach
{
  size_t uiBegin; ///< first cell kept, a multiple of 8
  size_t uiEnd;   ///< one past the last cell kept, a multiple of 8
  Int    iTop;    ///< highest capacity at which the row can still change
};

// The cells iLowest .. iHighest (iHighest at most iTop) in whole blocks of 8.
// Never empty: where every remaining item fits anyway, the top one stays,
// because the rows above it are filled from it.
Reach makeReach(long long iLowest, Int iHighest, Int iTop)
{
  const long long iFirst = std::min<long long>(std::max<long long>(0, iLowest), iHighest);
  return {static_cast<size_t>(iFirst) / 8 * 8, static_cast<size_t>(iHighest) / 8 * 8 + 8, iTop};
}

// The reach of every state 0 .. iNumber.
void findReach(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity, Reach* pcReach)
{
  long long iLater = 0; // weights of the items from k on
  for (Int k = iNumber; k >= 0; k--)
  {
    if (k < iNumber && isRowItem(piWeight[k], piPrice[k], iCapacity))
    {
      iLater += piWeight[k];
    }
    pcReach[k].iTop = static_cast<Int>(std::min<long long>(iCapacity, iLater));
  }
  long long iEarlier = 0; // weights of the items before k
  for (Int k = 0; k <= iNumber; k++)
  {
    pcReach[k] = makeReach(iCapacity - iEarlier, pcReach[k].iTop, pcReach[k].iTop);
    if (k < iNumber && isRowItem(piWeight[k], piPrice[k], iCapacity))
    {
      iEarlier += piWeight[k];
    }
  }
}

// What every pass reads.
struct Items
{
  const Int*   piWeight;
  const Int*   piPrice;
  Int          iCapacity;
  const Reach* pcReach; ///< every state's
};

bool isRowItem(const Items& rcItems, Int k)
{
  return isRowItem(rcItems.piWeight[k], rcItems.piPrice[k], rcItems.iCapacity);
}

size_t windowCells(const Reach& rcReach)
{
  return rcReach.uiEnd - rcReach.uiBegin;
}

// Bytes of decision bits of item k over rcReach (none without a row update).
size_t bitBytes(const Items& rcItems, Int k, const Reach& rcReach)
{
  return isRowItem(rcItems, k) ? windowCells(rcReach) / 8 : 0;
}

// Items iBegin .. iEnd-1 as one pass sees them: the reach of state k at
// pcReach[k - iBegin] (states iBegin .. iEnd), item k's bits at pucBits +
// puiBitOffset[k - iBegin], or no bits when pucBits is null.
struct Block
{
  Int          iBegin;
  Int          iEnd;
  const Reach* pcReach;
  UChar*       pucBits;
  size_t*      puiBitOffset;
};

// Lays the block's bits out one item after the other; returns their bytes.
size_t layBits(const Items& rcItems, const Block& rcBlock)
{
  size_t uiBytes = 0;
  for (Int k = rcBlock.iBegin; k < rcBlock.iEnd; k++)
  {
    rcBlock.puiBitOffset[k - rcBlock.iBegin] = uiBytes;
    uiBytes += bitBytes(rcItems, k, rcBlock.pcReach[k - rcBlock.iBegin]);
  }
  return uiBytes;
}

// The trace-back enters item iBegin with iFree free and leaves item k with at
// most iFree and at least iFree less the weights of the items iBegin .. k-1:
// only those capacities of states iBegin .. iEnd are read, and computing
// them reads no lower ones. With iFree the whole capacity and iBegin 0 this
// is every state's whole reach.
void narrowReach(const Items& rcItems, Int iBegin, Int iEnd, Int iFree, Reach* pcNarrow)
{
  long long iSpent = 0;
  for (Int k = iBegin; k <= iEnd; k++)
  {
    const Int iTop = rcItems.pcReach[k].iTop;
    pcNarrow[k - iBegin] = makeReach(iFree - iSpent, std::min(iFree, iTop), iTop);
    if (k < iEnd && isRowItem(rcItems, k))
    {
      iSpent += rcItems.piWeight[k];
    }
  }
}

// From state iEnd to state iBegin: items iEnd-1 down to iBegin, a few at a time.
void addItems(RowUpdate pfUpdate, Int* piRow, const Items& rcItems, const Block& rcBlock)
{
  SweepItem acSweep[SWEEP_ITEMS];
  Int       iSwept = 0;
  for (Int k = rcBlock.iEnd - 1; k >= rcBlock.iBegin; k--)
  {
    const Int j = k - rcBlock.iBegin;
    if (isRowItem(rcItems, k))
    {
      const Reach& rcAfter = rcBlock.pcReach[j];
      acSweep[iSwept++] = {rcItems.piWeight[k],
                           rcItems.piPrice[k],
                           rcAfter.uiBegin,
                           rcAfter.uiEnd,
                           rcBlock.pcReach[j + 1].uiEnd,
                           rcBlock.pucBits != nullptr ? rcBlock.pucBits + rcBlock.puiBitOffset[j]
                                                      : nullptr};
    }
    if (iSwept == SWEEP_ITEMS || (k == rcBlock.iBegin && iSwept > 0))
    {
      sweepItems(pfUpdate, piRow, acSweep, iSwept);
      iSwept = 0;
    }
  }
}

// The trace-back over one block, riFree the capacity still free: an item is
// taken where its bit is set, or where everything left fits anyway; one of
// weight 0 with a price always.
void decideItems(const Items& rcItems, const Block& rcBlock, Int& riFree, Int* piDecision)
{
  for (Int k = rcBlock.iBegin; k < rcBlock.iEnd; k++)
  {
    const Int    j = k - rcBlock.iBegin;
    const Reach& rcReach = rcBlock.pcReach[j];
    bool         bTaken = rcItems.piWeight[k] == 0 && rcItems.piPrice[k] > 0;
    if (isRowItem(rcItems, k))
    {
      const size_t uiBit = static_cast<size_t>(riFree) - rcReach.uiBegin;
      bTaken = riFree > rcReach.iTop ||
               ((rcBlock.pucBits[rcBlock.puiBitOffset[j] + uiBit / 8] >> (uiBit % 8)) & 1);
    }
    piDecision[k] = bTaken ? 1 : 0;
    riFree -= bTaken ? rcItems.piWeight[k] : 0;
  }
}

// Block b holds items piBlockStart[b] .. piBlockStart[b + 1] - 1; the row
// entering block b (b >= 1) is kept at puiKeptOffset[b] over its state's reach.
struct Layout
{
  const Int* piBlockStart;
  Int        iBlocks;
  size_t*    puiKeptOffset;
  Int        iBlockItems; ///< the most items of a block
  size_t     uiBitBytes;  ///< the most bits of a block
  size_t     uiKeptCells; ///< all kept rows together
};

void layOut(const Items& rcItems, Layout& rcLayout)
{
  rcLayout.iBlockItems = 0;
  rcLayout.uiBitBytes = 0;
  rcLayout.uiKeptCells = 0;
  for (Int iBlock = 0; iBlock < rcLayout.iBlocks; iBlock++)
  {
    const Int iBegin = rcLayout.piBlockStart[iBlock];
    const Int iEnd = rcLayout.piBlockStart[iBlock + 1];
    size_t    uiBlockBytes = 0;
    for (Int k = iBegin; k < iEnd; k++)
    {
      uiBlockBytes += bitBytes(rcItems, k, rcItems.pcReach[k]);
    }
    rcLayout.iBlockItems = std::max(rcLayout.iBlockItems, iEnd - iBegin);
    rcLayout.uiBitBytes = std::max(rcLayout.uiBitBytes, uiBlockBytes);
    rcLayout.puiKeptOffset[iBlock] = rcLayout.uiKeptCells;
    if (iBlock > 0)
    {
      rcLayout.uiKeptCells += windowCells(rcItems.pcReach[iEnd]);
    }
  }
}

// The buffers the passes share, each sized for the largest block.
struct Work
{
  Int*    piRow;
  Int*    piKept;
  UChar*  pucBits;
  Reach*  pcNarrow;     ///< one block's states, narrowed for the trace-back
  size_t* puiBitOffset; ///< one block's items
};

// From the last block to the first: block 0's bits are kept, and the rows
// entering the other blocks.
void passForward(RowUpdate pfUpdate, const Items& rcItems, const Layout& rcLayout,
                 const Work& rcWork)
{
  for (Int iBlock = rcLayout.iBlocks - 1; iBlock >= 0; iBlock--)
  {
    const Int    iBegin = rcLayout.piBlockStart[iBlock];
    const Int    iEnd = rcLayout.piBlockStart[iBlock + 1];
    const Reach& rcEntry = rcItems.pcReach[iEnd];
    Block        cBlock = {iBegin, iEnd, rcItems.pcReach + iBegin, nullptr, rcWork.puiBitOffset};
    if (iBlock > 0)
    {
      std::copy(rcWork.piRow + rcEntry.uiBegin, rcWork.piRow + rcEntry.uiEnd,
                rcWork.piKept + rcLayout.puiKeptOffset[iBlock]);
    }
    else
    {
      cBlock.pucBits = rcWork.pucBits;
      layBits(rcItems, cBlock);
    }
    addItems(pfUpdate, rcWork.piRow, rcItems, cBlock);
  }
}

// From the first block to the last, computing each later block's bits again
// from the row kept for it, over the capacities the trace-back can still
// reach there. Block 0's narrowed reach is its whole reach, so the forward
// pass's bits read the same.
void traceBack(RowUpdate pfUpdate, const Items& rcItems, const Layout& rcLayout, const Work& rcWork,
               Int* piDecision)
{
  Int iFree = rcItems.iCapacity;
  for (Int iBlock = 0; iBlock < rcLayout.iBlocks; iBlock++)
  {
    const Int   iBegin = rcLayout.piBlockStart[iBlock];
    const Int   iEnd = rcLayout.piBlockStart[iBlock + 1];
    const Block cBlock = {iBegin, iEnd, rcWork.pcNarrow, rcWork.pucBits, rcWork.puiBitOffset};
    narrowReach(rcItems, iBegin, iEnd, iFree, rcWork.pcNarrow);
    layBits(rcItems, cBlock);
    if (iBlock > 0)
    {
      const Reach& rcKept = rcItems.pcReach[iEnd];
      const Reach& rcEntry = rcWork.pcNarrow[iEnd - iBegin];
      const Int*   piEntry =
          rcWork.piKept + rcLayout.puiKeptOffset[iBlock] + (rcEntry.uiBegin - rcKept.uiBegin);
      std::copy(piEntry, piEntry + windowCells(rcEntry), rcWork.piRow + rcEntry.uiBegin);
      addItems(pfUpdate, rcWork.piRow, rcItems, cBlock);
    }
    decideItems(rcItems, cBlock, iFree, piDecision);
  }
}

// The knapsack over the items split into blocks, with piBlockStart[0] = 0
// and piBlockStart[iBlocks] = iNumber. One block's decision bits are held at
// a time. Returns false when its working memory cannot be had.
bool solveOverBlocks(const Items& rcItems, Int* piDecision, const Int* piBlockStart, Int iBlocks)
{
  static const RowUpdate    s_pfUpdateRow = selectRowUpdate();
  std::unique_ptr<size_t[]> auiKeptOffset(new (std::nothrow) size_t[iBlocks]);
  if (!auiKeptOffset)
  {
    return false;
  }
  Layout cLayout = {piBlockStart, iBlocks, auiKeptOffset.get(), 0, 0, 0};
  layOut(rcItems, cLayout);

  const size_t             uiRowCells = static_cast<size_t>(rcItems.iCapacity) / 8 * 8 + 8;
  std::unique_ptr<Int[]>   aiRowCells(new (std::nothrow) Int[uiRowCells + ROW_ALIGN_CELLS]);
  std::unique_ptr<Int[]>   aiKept(new (std::nothrow) Int[std::max<size_t>(cLayout.uiKeptCells, 1)]);
  std::unique_ptr<UChar[]> aucBits(new (std::nothrow)
                                       UChar[std::max<size_t>(cLayout.uiBitBytes, 1)]);
  std::unique_ptr<Reach[]> acNarrow(new (std::nothrow) Reach[cLayout.iBlockItems + 1]);
  std::unique_ptr<size_t[]> auiBitOffset(new (std::nothrow) size_t[cLayout.iBlockItems]);
  if (!aiRowCells || !aiKept || !aucBits || !acNarrow || !auiBitOffset)
  {
    return false;
  }
  adviseHugePages(aucBits.get(), cLayout.uiBitBytes);
  const Work cWork = {alignRow(aiRowCells.get()), aiKept.get(), aucBits.get(), acNarrow.get(),
                      auiBitOffset.get()};
  std::fill(cWork.piRow, cWork.piRow + 8, 0); // state n: no item, every capacity worth 0

  passForward(s_pfUpdateRow, rcItems, cLayout, cWork);
  traceBack(s_pfUpdateRow, rcItems, cLayout, cWork, piDecision);
  return true;
}
} // namespace

bool solveKnapsack(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                   Int* piDecision)
{
  return solveKnapsackWithin(iNumber, piWeight, piPrice, iCapacity, piDecision, KNAPSACK_BIT_BYTES);
}

bool solveKnapsackWithin(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                         Int* piDecision, size_t uiBitBytes)
{
  std::unique_ptr<Reach[]> acReach(new (std::nothrow) Reach[iNumber + 1]);
  std::unique_ptr<Int[]>   aiBlockStart(new (std::nothrow) Int[iNumber + 1]);
  if (!acReach || !aiBlockStart)
  {
    return false;
  }
  findReach(iNumber, piWeight, piPrice, iCapacity, acReach.get());
  const Items cItems = {piWeight, piPrice, iCapacity, acReach.get()};
  // Items in order while their bits fit; the first item of a block always
  // joins it, whatever its size.
  Int    iBlocks = 0;
  size_t uiHeld = 0;
  for (Int k = 0; k < iNumber; k++)
  {
    const size_t uiBytes = bitBytes(cItems, k, acReach[k]);
    if (k == 0 || (uiHeld > 0 && uiHeld + uiBytes > uiBitBytes))
    {
      aiBlockStart[iBlocks++] = k;
      uiHeld = 0;
    }
    uiHeld += uiBytes;
  }
  aiBlockStart[iBlocks] = iNumber;
  return solveOverBlocks(cItems, piDecision, aiBlockStart.get(), iBlocks);
}

bool solveKnapsackInBlocks(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                           Int* piDecision, Int iBlockItems)
{
  std::unique_ptr<Reach[]> acReach(new (std::nothrow) Reach[iNumber + 1]);
  const Int                iBlocks = (iNumber + iBlockItems - 1) / iBlockItems;
  std::unique_ptr<Int[]>   aiBlockStart(new (std::nothrow) Int[iBlocks + 1]);
  if (!acReach || !aiBlockStart)
  {
    return false;
  }
  findReach(iNumber, piWeight, piPrice, iCapacity, acReach.get());
  for (Int iBlock = 0; iBlock < iBlocks; iBlock++)
  {
    aiBlockStart[iBlock] = iBlock * iBlockItems;
  }
  aiBlockStart[iBlocks] = iNumber;
  const Items cItems = {piWeight, piPrice, iCapacity, acReach.get()};
  return solveOverBlocks(cItems, piDecision, aiBlockStart.get(), iBlocks);
}
