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
#include "SolverTesting.h"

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

// The cells llLowest .. iHighest (iHighest at most iTop) in whole blocks of 8.
// Never empty: where every remaining item fits anyway, the top one stays,
// because the rows above it are filled from it.
Reach makeReach(long long llLowest, Int iHighest, Int iTop)
{
  const long long llFirst = std::min<long long>(std::max<long long>(0, llLowest), iHighest);
  return {static_cast<size_t>(llFirst) / 8 * 8, static_cast<size_t>(iHighest) / 8 * 8 + 8, iTop};
}

// The reach of every state 0 .. iNumber.
void findReach(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity, Reach* pcReach)
{
  long long llLater = 0; // weights of the items from k on
  for (Int k = iNumber; k >= 0; k--)
  {
    if (k < iNumber && isRowItem(piWeight[k], piPrice[k], iCapacity))
    {
      llLater += piWeight[k];
    }
    pcReach[k].iTop = static_cast<Int>(std::min<long long>(iCapacity, llLater));
  }
  long long llEarlier = 0; // weights of the items before k
  for (Int k = 0; k <= iNumber; k++)
  {
    pcReach[k] = makeReach(iCapacity - llEarlier, pcReach[k].iTop, pcReach[k].iTop);
    if (k < iNumber && isRowItem(piWeight[k], piPrice[k], iCapacity))
    {
      llEarlier += piWeight[k];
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

// Items iBegin .. iEnd-1 as one pass sees them. The forward pass computes
// every state's whole reach. The trace-back enters item iBegin with iFree
// free and reaches item k with at most iFree and at least iFree less the
// weights of the items iBegin .. k-1: a narrowed pass computes only those
// capacities, and computing them reads no lower ones. Item k's bits follow
// those of items iEnd-1 down to k+1 from pucBits on; no bits when it is null.
struct Block
{
  Int       iBegin;
  Int       iEnd;
  bool      bNarrow;
  Int       iFree;    ///< when narrowed
  long long llWeight; ///< when narrowed: the weights of the block's items with a row update
  UChar*    pucBits;
};

// State k's reach in the pass, where llSpent is the weights of the block's
// items before k that have a row update.
Reach reachOf(const Items& rcItems, const Block& rcBlock, Int k, long long llSpent)
{
  const Reach& rcWhole = rcItems.pcReach[k];
  if (!rcBlock.bNarrow)
  {
    return rcWhole;
  }
  return makeReach(rcBlock.iFree - llSpent, std::min(rcBlock.iFree, rcWhole.iTop), rcWhole.iTop);
}

long long blockWeight(const Items& rcItems, Int iBegin, Int iEnd)
{
  long long llWeight = 0;
  for (Int k = iBegin; k < iEnd; k++)
  {
    llWeight += isRowItem(rcItems, k) ? rcItems.piWeight[k] : 0;
  }
  return llWeight;
}

// Bytes of the block's decision bits.
size_t blockBitBytes(const Items& rcItems, const Block& rcBlock)
{
  size_t    uiBytes = 0;
  long long llSpent = 0;
  for (Int k = rcBlock.iBegin; k < rcBlock.iEnd; k++)
  {
    if (isRowItem(rcItems, k))
    {
      uiBytes += windowCells(reachOf(rcItems, rcBlock, k, llSpent)) / 8;
      llSpent += rcItems.piWeight[k];
    }
  }
  return uiBytes;
}

// From state iEnd to state iBegin: items iEnd-1 down to iBegin, a few at a time.
void addItems(RowUpdate pfUpdate, Int* piRow, const Items& rcItems, const Block& rcBlock)
{
  SweepItem acSweep[SWEEP_ITEMS];
  Int       iSwept = 0;
  long long llSpent = rcBlock.llWeight;
  Reach     cState = reachOf(rcItems, rcBlock, rcBlock.iEnd, llSpent);
  size_t    uiBitOffset = 0;
  for (Int k = rcBlock.iEnd - 1; k >= rcBlock.iBegin; k--)
  {
    const Reach cLater = cState; // state k+1; the same as state k for an item without a row update
    if (isRowItem(rcItems, k))
    {
      llSpent -= rcItems.piWeight[k];
      cState = reachOf(rcItems, rcBlock, k, llSpent);
      acSweep[iSwept++] = {rcItems.piWeight[k],
                           rcItems.piPrice[k],
                           cState.uiBegin,
                           cState.uiEnd,
                           cLater.uiEnd,
                           rcBlock.pucBits != nullptr ? rcBlock.pucBits + uiBitOffset : nullptr};
      uiBitOffset += windowCells(cState) / 8;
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
  size_t    uiBitOffset = blockBitBytes(rcItems, rcBlock); // past item k's bits
  long long llSpent = 0;
  for (Int k = rcBlock.iBegin; k < rcBlock.iEnd; k++)
  {
    bool bTaken = rcItems.piWeight[k] == 0 && rcItems.piPrice[k] > 0;
    if (isRowItem(rcItems, k))
    {
      const Reach cState = reachOf(rcItems, rcBlock, k, llSpent);
      uiBitOffset -= windowCells(cState) / 8;
      const size_t uiBit = static_cast<size_t>(riFree) - cState.uiBegin;
      bTaken =
          riFree > cState.iTop || ((rcBlock.pucBits[uiBitOffset + uiBit / 8] >> (uiBit % 8)) & 1);
      llSpent += rcItems.piWeight[k];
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
  size_t     uiBitBytes;  ///< the most bits of a block
  size_t     uiKeptCells; ///< all kept rows together
};

Block wholeBlock(const Layout& rcLayout, Int iBlock, UChar* pucBits)
{
  return {rcLayout.piBlockStart[iBlock], rcLayout.piBlockStart[iBlock + 1], false, 0, 0, pucBits};
}

void layOut(const Items& rcItems, Layout& rcLayout)
{
  rcLayout.uiBitBytes = 0;
  rcLayout.uiKeptCells = 0;
  for (Int iBlock = 0; iBlock < rcLayout.iBlocks; iBlock++)
  {
    const Block cBlock = wholeBlock(rcLayout, iBlock, nullptr);
    rcLayout.uiBitBytes = std::max(rcLayout.uiBitBytes, blockBitBytes(rcItems, cBlock));
    rcLayout.puiKeptOffset[iBlock] = rcLayout.uiKeptCells;
    if (iBlock > 0)
    {
      rcLayout.uiKeptCells += windowCells(rcItems.pcReach[cBlock.iEnd]);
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
    const Block  cBlock = wholeBlock(rcLayout, iBlock, iBlock == 0 ? pucBits : nullptr);
    const Reach& rcEntry = rcItems.pcReach[cBlock.iEnd];
    if (iBlock > 0)
    {
      std::copy(piRow + rcEntry.uiBegin, piRow + rcEntry.uiEnd,
                piKept + rcLayout.puiKeptOffset[iBlock]);
    }
    addItems(pfUpdate, piRow, rcItems, cBlock);
  }
}

// From the first block to the last, computing each later block's bits again
// from the row kept for it, narrowed to what the trace-back can still reach.
void traceBack(RowUpdate pfUpdate, const Items& rcItems, const Layout& rcLayout, Int* piRow,
               const Int* piKept, UChar* pucBits, Int* piDecision)
{
  Int iFree = rcItems.iCapacity;
  for (Int iBlock = 0; iBlock < rcLayout.iBlocks; iBlock++)
  {
    Block cBlock = wholeBlock(rcLayout, iBlock, pucBits);
    if (iBlock > 0)
    {
      cBlock.bNarrow = true;
      cBlock.iFree = iFree;
      cBlock.llWeight = blockWeight(rcItems, cBlock.iBegin, cBlock.iEnd);
      const Reach& rcKept = rcItems.pcReach[cBlock.iEnd];
      const Reach  cEntry = reachOf(rcItems, cBlock, cBlock.iEnd, cBlock.llWeight);
      const Int*   piEntry =
          piKept + rcLayout.puiKeptOffset[iBlock] + (cEntry.uiBegin - rcKept.uiBegin);
      std::copy(piEntry, piEntry + windowCells(cEntry), piRow + cEntry.uiBegin);
      addItems(pfUpdate, piRow, rcItems, cBlock);
    }
    decideItems(rcItems, cBlock, iFree, piDecision);
  }
}

// The knapsack over the items split into blocks, with piBlockStart[0] = 0
// and piBlockStart[iBlocks] = iNumber. One block's decision bits are held at
// a time. Returns false when its working memory cannot be had.
bool solveOverBlocks(RowUpdate pfUpdate, const Items& rcItems, Int* piDecision,
                     const Int* piBlockStart, Int iBlocks)
{
  std::unique_ptr<size_t[]> auiKeptOffset(new (std::nothrow) size_t[iBlocks]);
  if (!auiKeptOffset)
  {
    return false;
  }
  Layout cLayout = {piBlockStart, iBlocks, auiKeptOffset.get(), 0, 0};
  layOut(rcItems, cLayout);

  const size_t             uiRowCells = static_cast<size_t>(rcItems.iCapacity) / 8 * 8 + 8;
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

  passForward(pfUpdate, rcItems, cLayout, piRow, aiKept.get(), aucBits.get());
  traceBack(pfUpdate, rcItems, cLayout, piRow, aiKept.get(), aucBits.get(), piDecision);
  return true;
}

bool solveWithin(RowUpdate pfUpdate, Int iNumber, const Int* piWeight, const Int* piPrice,
                 Int iCapacity, Int* piDecision, size_t uiBitBytes)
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
    const size_t uiBytes = isRowItem(cItems, k) ? windowCells(acReach[k]) / 8 : 0;
    if (k == 0 || (uiHeld > 0 && uiHeld + uiBytes > uiBitBytes))
    {
      aiBlockStart[iBlocks++] = k;
      uiHeld = 0;
    }
    uiHeld += uiBytes;
  }
  aiBlockStart[iBlocks] = iNumber;
  return solveOverBlocks(pfUpdate, cItems, piDecision, aiBlockStart.get(), iBlocks);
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
  const double dCells = static_cast<double>(iNumber) * (iCapacity + 1.0);
  return solveWithin(selectRowUpdate(dCells), iNumber, piWeight, piPrice, iCapacity, piDecision,
                     uiBitBytes);
}

bool solveKnapsackWithRowUpdate(RowUpdate pfUpdate, Int iNumber, const Int* piWeight,
                                const Int* piPrice, Int iCapacity, Int* piDecision)
{
  return solveWithin(pfUpdate, iNumber, piWeight, piPrice, iCapacity, piDecision,
                     KNAPSACK_BIT_BYTES);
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
  const Items  cItems = {piWeight, piPrice, iCapacity, acReach.get()};
  const double dCells = static_cast<double>(iNumber) * (iCapacity + 1.0);
  return solveOverBlocks(selectRowUpdate(dCells), cItems, piDecision, aiBlockStart.get(), iBlocks);
}
