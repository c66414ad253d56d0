// Splitting the items into the blocks whose decision bits are held at once.
#include <memory>
#include <new>

#include "Knapsack.h"
#include "KnapsackCore.h"
#include "KnapsackReach.h"

// The reach of every item comes first, since the size of its decision bits depends on it. Items
// are then grouped greedily, so a block stays within uiBitBytes unless a single item alone exceeds
// it.
bool solveKnapsackWithin(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                         Int* piDecision, size_t uiBitBytes)
{
  std::unique_ptr<KnapsackReach[]> acReach(new (std::nothrow) KnapsackReach[iNumber + 1]);
  std::unique_ptr<Int[]>           aiBlockStart(new (std::nothrow) Int[iNumber + 1]);
  if (!acReach || !aiBlockStart)
  {
    return false;
  }
  findReach(iNumber, piWeight, piPrice, iCapacity, acReach.get());
  // Items in order while their bits fit; the first item of a block always
  // joins it, whatever its size.
  Int    iBlocks = 0;
  size_t uiHeld = 0;
  for (Int k = 0; k < iNumber; k++)
  {
    const size_t uiBytes = keptBitBytes(piWeight, piPrice, iCapacity, acReach.get(), k);
    // With uiBitBytes 100 and items of 60, 30, 20 and 150 bytes, blocks start at items 0, 2 and 3.
    if (k == 0 || (uiHeld > 0 && uiHeld + uiBytes > uiBitBytes))
    {
      aiBlockStart[iBlocks++] = k;
      uiHeld = 0;
    }
    uiHeld += uiBytes;
  }
  // Closes the last block; with one item per block this is slot iNumber, hence the extra element.
  aiBlockStart[iBlocks] = iNumber;
  return solveKnapsackOverBlocks(iNumber, piWeight, piPrice, iCapacity, piDecision, acReach.get(),
                                 aiBlockStart.get(), iBlocks);
}

bool solveKnapsackInBlocks(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                           Int* piDecision, Int iBlockItems)
{
  std::unique_ptr<KnapsackReach[]> acReach(new (std::nothrow) KnapsackReach[iNumber + 1]);
  // Rounds up, and needs iBlockItems of at least 1: 10 items in blocks of 4 give 3 blocks,
  // starting at 0, 4 and 8.
  const Int                        iBlocks = (iNumber + iBlockItems - 1) / iBlockItems;
  std::unique_ptr<Int[]>           aiBlockStart(new (std::nothrow) Int[iBlocks + 1]);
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
  return solveKnapsackOverBlocks(iNumber, piWeight, piPrice, iCapacity, piDecision, acReach.get(),
                                 aiBlockStart.get(), iBlocks);
}
