// The table over the items, from the last to the first, in four steps.
// - Reach: of the value row of state k (items k .. n-1 allowed) only the
//   capacities that the trace-back can read matter: none below the capacity
//   less the weights before k, none above the weights from k on.
// - Blocks: the items are split into blocks whose decision bits fit a
//   limit. The forward pass keeps the row entering each block; when those
//   rows would not fit their own limit, it keeps only the rows entering
//   sections (runs of blocks), and a section's block rows are computed again
//   when the trace-back reaches it.
// - Forward pass: from the last item to the first, the row updated item by
//   item, several items at a time over tiles (RowUpdate.h); the bits of the
//   first block are kept.
// - Narrowed trace-back: from the first item on, the bits are read; each
//   later block's (and section's) rows and bits are computed again from the row
//   kept for it, over only the capacities the trace-back can still have free.
#include "Table.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "OpenItems.h"
#include "WorkArray.h"

namespace
{
// ----- reach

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

// What every pass reads. Only the items that need the table (needsRow) count
// in the sums of weights below.
struct Items
{
  const Int* piWeight;
  const Int* piPrice;
  Int        iCapacity;
  long long  llWeight; ///< of all items
};

bool needsRow(const Items& rcItems, Int k)
{
  return needsTable(rcItems.piWeight[k], rcItems.piPrice[k], rcItems.iCapacity);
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

// The whole reach of the state after llEarlier of weights.
Reach wholeReach(const Items& rcItems, long long llEarlier)
{
  const Int iTop =
      static_cast<Int>(std::min<long long>(rcItems.iCapacity, rcItems.llWeight - llEarlier));
  return makeReach(rcItems.iCapacity - llEarlier, iTop, iTop);
}

size_t windowCells(const Reach& rcReach)
{
  return rcReach.uiEnd - rcReach.uiBegin;
}

// Items iBegin .. iEnd-1 as one pass sees them. The forward pass computes
// every state's whole reach. The trace-back enters the items with at most
// iFreeTop free and reaches the state after llSpent of their weights with at
// least llFreeBase - llSpent: a narrowed pass computes only those
// capacities, and computing them reads no lower ones. Item k's bits follow
// those of items iEnd-1 down to k+1 from pucBits on; no bits when it is null.
struct Block
{
  Int       iBegin;
  Int       iEnd;
  long long llEarlier; ///< the weights before iBegin
  long long llWeight;  ///< the weights of iBegin .. iEnd-1
  bool      bNarrow;
  Int       iFreeTop;   ///< when narrowed
  long long llFreeBase; ///< when narrowed
  UChar*    pucBits;
};

// The state after llSpent of the block's weights, as the pass sees it.
Reach reachOf(const Items& rcItems, const Block& rcBlock, long long llSpent)
{
  const Reach cWhole = wholeReach(rcItems, rcBlock.llEarlier + llSpent);
  if (!rcBlock.bNarrow)
  {
    return cWhole;
  }
  return makeReach(rcBlock.llFreeBase - llSpent, std::min(rcBlock.iFreeTop, cWhole.iTop),
                   cWhole.iTop);
}

// The block narrowed to what the trace-back can have free, iFree on entry.
Block narrowed(Block cBlock, Int iFree)
{
  cBlock.bNarrow = true;
  cBlock.iFreeTop = iFree;
  cBlock.llFreeBase = iFree;
  return cBlock;
}

// Bytes of the block's decision bits.
size_t blockBitBytes(const Items& rcItems, const Block& rcBlock)
{
  size_t    uiBytes = 0;
  long long llSpent = 0;
  for (Int k = rcBlock.iBegin; k < rcBlock.iEnd; k++)
  {
    if (needsRow(rcItems, k))
    {
      uiBytes += windowCells(reachOf(rcItems, rcBlock, llSpent)) / 8;
      llSpent += rcItems.piWeight[k];
    }
  }
  return uiBytes;
}

// ----- forward pass and trace-back over one block

// From state iEnd to state iBegin: items iEnd-1 down to iBegin, a few at a time.
void addItems(RowUpdate pfUpdate, Int* piRow, const Items& rcItems, const Block& rcBlock)
{
  SweepItem acSweep[SWEEP_ITEMS];
  Int       iSwept = 0;
  long long llSpent = rcBlock.llWeight;
  Reach     cState = reachOf(rcItems, rcBlock, llSpent);
  size_t    uiBitOffset = 0;
  for (Int k = rcBlock.iEnd - 1; k >= rcBlock.iBegin; k--)
  {
    const Reach cLater = cState; // state k+1; the same as state k for an item without a row update
    if (needsRow(rcItems, k))
    {
      llSpent -= rcItems.piWeight[k];
      cState = reachOf(rcItems, rcBlock, llSpent);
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
    bool bTaken = takenWithoutTable(rcItems.piWeight[k], rcItems.piPrice[k]);
    if (needsRow(rcItems, k))
    {
      const Reach cState = reachOf(rcItems, rcBlock, llSpent);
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

// ----- blocks and sections

// Block b starts at item iBegin, after llEarlier of weights; one more span
// past the last block ends it.
struct Span
{
  Int       iBegin;
  long long llEarlier;
};

// Splits the items into blocks and returns their count; fills pcSpans (one
// more than the blocks) when it is given. Items join a block while its bits
// fit; the first item of a block always joins it, whatever its size.
Int splitIntoBlocks(const KnapsackSettings& rcSettings, const Items& rcItems, Int iNumber,
                    Span* pcSpans)
{
  Int       iBlocks = 0;
  size_t    uiHeld = 0;
  long long llEarlier = 0;
  for (Int k = 0; k < iNumber; k++)
  {
    const bool   bRowItem = needsRow(rcItems, k);
    const size_t uiBytes = bRowItem ? windowCells(wholeReach(rcItems, llEarlier)) / 8 : 0;
    const bool   bStarts = rcSettings.iBlockItems > 0
                               ? k % rcSettings.iBlockItems == 0
                               : k == 0 || (uiHeld > 0 && uiHeld + uiBytes > rcSettings.uiBitBytes);
    if (bStarts)
    {
      if (pcSpans != nullptr)
      {
        pcSpans[iBlocks] = {k, llEarlier};
      }
      iBlocks++;
      uiHeld = 0;
    }
    uiHeld += uiBytes;
    llEarlier += bRowItem ? rcItems.piWeight[k] : 0;
  }
  if (pcSpans != nullptr)
  {
    pcSpans[iBlocks] = {iNumber, llEarlier};
  }
  return iBlocks;
}

// Where a kept row lies in its store, and the first cell it holds.
struct Kept
{
  size_t uiOffset;
  size_t uiBegin;
};

// Section g holds blocks g * iSectionBlocks on, at most iSectionBlocks of them. The
// rows entering sections 1 on are kept at pcSectionRows in the forward pass;
// the rows entering a section's blocks but its first at pcBlockRows, while the
// trace-back is in that section.
struct Layout
{
  const Span* pcSpans;
  Int         iBlocks;
  Int         iSectionBlocks;
  Int         iSections;
  size_t      uiBitBytes;        ///< the most bits of a block
  size_t      uiSectionRowCells; ///< the rows entering sections 1 on, together
  size_t      uiBlockRowCells;   ///< the most of one section's block rows, together
};

Block spanBlock(const Layout& rcLayout, Int iFirstBlock, Int iEndBlock)
{
  const Span& rcBegin = rcLayout.pcSpans[iFirstBlock];
  const Span& rcEnd = rcLayout.pcSpans[iEndBlock];
  return {rcBegin.iBegin,
          rcEnd.iBegin,
          rcBegin.llEarlier,
          rcEnd.llEarlier - rcBegin.llEarlier,
          false,
          0,
          0,
          nullptr};
}

Int firstBlockOf(const Layout& rcLayout, Int iSection)
{
  return iSection * rcLayout.iSectionBlocks;
}

Int endBlockOf(const Layout& rcLayout, Int iSection)
{
  return std::min(rcLayout.iBlocks, (iSection + 1) * rcLayout.iSectionBlocks);
}

Block sectionBlock(const Layout& rcLayout, Int iSection)
{
  return spanBlock(rcLayout, firstBlockOf(rcLayout, iSection), endBlockOf(rcLayout, iSection));
}

// Block b as a pass over its section sees it: narrowed as the section is.
Block blockInSection(const Layout& rcLayout, const Block& rcSection, Int iBlock)
{
  Block cBlock = spanBlock(rcLayout, iBlock, iBlock + 1);
  cBlock.bNarrow = rcSection.bNarrow;
  cBlock.iFreeTop = rcSection.iFreeTop;
  cBlock.llFreeBase = rcSection.llFreeBase - (cBlock.llEarlier - rcSection.llEarlier);
  return cBlock;
}

// Cells of the row entering block b (the state at its end), whole.
size_t blockEntryCells(const Items& rcItems, const Layout& rcLayout, Int iBlock)
{
  return windowCells(wholeReach(rcItems, rcLayout.pcSpans[iBlock + 1].llEarlier));
}

// Blocks in a section: all of them while every block's row fits the limit.
// Else as few as keep the section rows within half the limit, since a
// section's rows are computed again over the capacities its weights span;
// never more than about the square root of the blocks, where the section rows
// and one section's block rows take the same room.
Int blocksPerSection(const KnapsackSettings& rcSettings, Int iBlocks, size_t uiAllRowBytes)
{
  if (uiAllRowBytes <= rcSettings.uiKeptBytes)
  {
    return iBlocks;
  }
  Int iRoot = 1;
  while (static_cast<long long>(iRoot) * iRoot < iBlocks)
  {
    iRoot++;
  }
  const size_t uiHalf = std::max<size_t>(rcSettings.uiKeptBytes / 2, 1);
  const size_t uiFewest = (uiAllRowBytes + uiHalf - 1) / uiHalf;
  return static_cast<Int>(std::min<size_t>(static_cast<size_t>(iRoot), uiFewest));
}

void layOut(const KnapsackSettings& rcSettings, const Items& rcItems, Layout& rcLayout)
{
  size_t uiAllRows = 0;
  rcLayout.uiBitBytes = 0;
  for (Int iBlock = 0; iBlock < rcLayout.iBlocks; iBlock++)
  {
    const Block cBlock = spanBlock(rcLayout, iBlock, iBlock + 1);
    rcLayout.uiBitBytes = std::max(rcLayout.uiBitBytes, blockBitBytes(rcItems, cBlock));
    uiAllRows += iBlock > 0 ? blockEntryCells(rcItems, rcLayout, iBlock) : 0;
  }
  rcLayout.iSectionBlocks = blocksPerSection(rcSettings, rcLayout.iBlocks, uiAllRows * sizeof(Int));
  rcLayout.iSections = (rcLayout.iBlocks + rcLayout.iSectionBlocks - 1) / rcLayout.iSectionBlocks;
  rcLayout.uiSectionRowCells = 0;
  rcLayout.uiBlockRowCells = 0;
  for (Int iSection = 0; iSection < rcLayout.iSections; iSection++)
  {
    const Int iEndBlock = endBlockOf(rcLayout, iSection);
    rcLayout.uiSectionRowCells +=
        iSection > 0 ? blockEntryCells(rcItems, rcLayout, iEndBlock - 1) : 0;
    size_t uiCells = 0;
    for (Int iBlock = firstBlockOf(rcLayout, iSection) + 1; iBlock < iEndBlock; iBlock++)
    {
      uiCells += blockEntryCells(rcItems, rcLayout, iBlock);
    }
    rcLayout.uiBlockRowCells = std::max(rcLayout.uiBlockRowCells, uiCells);
  }
}

// ----- the solve over blocks

// Everything one solve of the table works with.
struct Table
{
  RowUpdate     pfUpdate;
  const Items&  rcItems;
  const Layout& rcLayout;
  Int*          piRow;
  Int*          piSectionRows;
  Kept*         pcSectionKept;
  Int*          piBlockRows;
  Kept*         pcBlockKept;
  UChar*        pucBits;
};

Kept keepRow(const Table& rcTable, const Reach& rcReach, Int* piStore, size_t uiOffset)
{
  std::copy(rcTable.piRow + rcReach.uiBegin, rcTable.piRow + rcReach.uiEnd, piStore + uiOffset);
  return {uiOffset, rcReach.uiBegin};
}

// Back into the row: the part of a kept row that rcReach covers (within it).
void restoreRow(const Table& rcTable, const Reach& rcReach, const Int* piStore, const Kept& rcKept)
{
  const Int* piFrom = piStore + rcKept.uiOffset + (rcReach.uiBegin - rcKept.uiBegin);
  std::copy(piFrom, piFrom + windowCells(rcReach), rcTable.piRow + rcReach.uiBegin);
}

// Adds a section's items to the row, from its last block to its first, keeping
// the rows entering its blocks but the first, and the first block's bits.
void passSection(const Table& rcTable, Int iSection, const Block& rcSection)
{
  const Int iFirst = firstBlockOf(rcTable.rcLayout, iSection);
  size_t    uiOffset = 0;
  for (Int iBlock = endBlockOf(rcTable.rcLayout, iSection) - 1; iBlock >= iFirst; iBlock--)
  {
    Block cBlock = blockInSection(rcTable.rcLayout, rcSection, iBlock);
    if (iBlock > iFirst)
    {
      const Reach cEntry = reachOf(rcTable.rcItems, cBlock, cBlock.llWeight);
      rcTable.pcBlockKept[iBlock] = keepRow(rcTable, cEntry, rcTable.piBlockRows, uiOffset);
      uiOffset += windowCells(cEntry);
    }
    cBlock.pucBits = iBlock == iFirst ? rcTable.pucBits : nullptr;
    addItems(rcTable.pfUpdate, rcTable.piRow, rcTable.rcItems, cBlock);
  }
}

// The trace-back over a section after passSection: each block but the first
// computed again from its row, narrowed to what can still be free.
void traceSection(const Table& rcTable, Int iSection, const Block& rcSection, Int& riFree,
                  Int* piDecision)
{
  const Int iFirst = firstBlockOf(rcTable.rcLayout, iSection);
  for (Int iBlock = iFirst; iBlock < endBlockOf(rcTable.rcLayout, iSection); iBlock++)
  {
    Block cBlock = blockInSection(rcTable.rcLayout, rcSection, iBlock);
    if (iBlock > iFirst)
    {
      cBlock = narrowed(cBlock, riFree);
      restoreRow(rcTable, reachOf(rcTable.rcItems, cBlock, cBlock.llWeight), rcTable.piBlockRows,
                 rcTable.pcBlockKept[iBlock]);
      cBlock.pucBits = rcTable.pucBits;
      addItems(rcTable.pfUpdate, rcTable.piRow, rcTable.rcItems, cBlock);
    }
    cBlock.pucBits = rcTable.pucBits;
    decideItems(rcTable.rcItems, cBlock, riFree, piDecision);
  }
}

// From the last section to the first: the rows entering sections 1 on are
// kept, and section 0's rows and bits as passSection keeps them.
void passForward(const Table& rcTable)
{
  size_t uiOffset = 0;
  for (Int iSection = rcTable.rcLayout.iSections - 1; iSection > 0; iSection--)
  {
    const Block cSection = sectionBlock(rcTable.rcLayout, iSection);
    const Reach cEntry = reachOf(rcTable.rcItems, cSection, cSection.llWeight);
    rcTable.pcSectionKept[iSection] = keepRow(rcTable, cEntry, rcTable.piSectionRows, uiOffset);
    uiOffset += windowCells(cEntry);
    addItems(rcTable.pfUpdate, rcTable.piRow, rcTable.rcItems, cSection);
  }
  passSection(rcTable, 0, sectionBlock(rcTable.rcLayout, 0));
}

// From the first section to the last, each later section computed again from
// its row, narrowed to what the trace-back can still have free there.
void traceBack(const Table& rcTable, Int* piDecision)
{
  Int iFree = rcTable.rcItems.iCapacity;
  traceSection(rcTable, 0, sectionBlock(rcTable.rcLayout, 0), iFree, piDecision);
  for (Int iSection = 1; iSection < rcTable.rcLayout.iSections; iSection++)
  {
    const Block cSection = narrowed(sectionBlock(rcTable.rcLayout, iSection), iFree);
    restoreRow(rcTable, reachOf(rcTable.rcItems, cSection, cSection.llWeight),
               rcTable.piSectionRows, rcTable.pcSectionKept[iSection]);
    passSection(rcTable, iSection, cSection);
    traceSection(rcTable, iSection, cSection, iFree, piDecision);
  }
}

bool solveOverBlocks(const KnapsackSettings& rcSettings, const Items& rcItems, Int iNumber,
                     Int* piDecision, size_t& ruiMissingBytes)
{
  const Int       iBlocks = splitIntoBlocks(rcSettings, rcItems, iNumber, nullptr);
  WorkArray<Span> acSpans(allocateWorkArray<Span>(iBlocks + 1, ruiMissingBytes));
  if (!acSpans)
  {
    return false;
  }
  splitIntoBlocks(rcSettings, rcItems, iNumber, acSpans.get());
  Layout cLayout = {acSpans.get(), iBlocks, 0, 0, 0, 0, 0};
  layOut(rcSettings, rcItems, cLayout);

  const size_t    uiRowCells = static_cast<size_t>(rcItems.iCapacity) / 8 * 8 + 8;
  WorkArray<Int>  aiRowCells(allocateWorkArray<Int>(uiRowCells + ROW_ALIGN_CELLS, ruiMissingBytes));
  WorkArray<Kept> acSectionKept(allocateWorkArray<Kept>(cLayout.iSections, ruiMissingBytes));
  WorkArray<Kept> acBlockKept(allocateWorkArray<Kept>(iBlocks, ruiMissingBytes));
  WorkArray<Int>  aiSectionRows(
       allocateWorkArray<Int>(std::max<size_t>(cLayout.uiSectionRowCells, 1), ruiMissingBytes));
  WorkArray<Int> aiBlockRows(
      allocateWorkArray<Int>(std::max<size_t>(cLayout.uiBlockRowCells, 1), ruiMissingBytes));
  WorkArray<UChar> aucBits(
      allocateWorkArray<UChar>(std::max<size_t>(cLayout.uiBitBytes, 1), ruiMissingBytes));
  if (!aiRowCells || !acSectionKept || !acBlockKept || !aiSectionRows || !aiBlockRows || !aucBits)
  {
    return false;
  }
  adviseHugePages(aucBits.get(), cLayout.uiBitBytes);
  Int* piRow = alignRow(aiRowCells.get());
  std::fill(piRow, piRow + 8, 0); // state n: no item, every capacity worth 0

  const Table cTable = {
      rcSettings.pfUpdate, rcItems,           cLayout,           piRow,        aiSectionRows.get(),
      acSectionKept.get(), aiBlockRows.get(), acBlockKept.get(), aucBits.get()};
  const auto cStart = std::chrono::steady_clock::now();
  passForward(cTable);
  const auto cTrace = std::chrono::steady_clock::now();
  traceBack(cTable, piDecision);
  if (rcSettings.pcProfile != nullptr)
  {
    rcSettings.pcProfile->dSolveSeconds += std::chrono::duration<double>(cTrace - cStart).count();
    rcSettings.pcProfile->dTraceSeconds += secondsSince(cTrace);
  }
  return true;
}

} // namespace

bool solveTable(const KnapsackSettings& rcSettings, Int iNumber, const Int* piWeight,
                const Int* piPrice, Int iCapacity, Int* piDecision, size_t& ruiMissingBytes)
{
  Items cItems = {piWeight, piPrice, iCapacity, 0};
  for (Int k = 0; k < iNumber; k++)
  {
    cItems.llWeight += needsRow(cItems, k) ? piWeight[k] : 0;
  }
  if (cItems.llWeight == 0) // no item needs the table: nothing to allocate
  {
    for (Int k = 0; k < iNumber; k++)
    {
      piDecision[k] = takenWithoutTable(piWeight[k], piPrice[k]) ? 1 : 0;
    }
    return true;
  }
  return solveOverBlocks(rcSettings, cItems, iNumber, piDecision, ruiMissingBytes);
}
