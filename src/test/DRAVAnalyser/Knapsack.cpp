#include "Knapsack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "KnapsackRow.h"

namespace
{
// Decision bits held at once before the trace-back starts recomputing blocks.
const size_t BIT_BUDGET_BYTES = size_t(256) << 20;

bool isTaken(const UChar* pucBits, Int iCapacity)
{
  return (pucBits[iCapacity >> 3] >> (iCapacity & 7)) & 1;
}
} // namespace

bool solveKnapsack(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                   Int* piDecision)
{
  // Keep every item's bits when they fit the budget; otherwise balance the
  // kept value rows (4 bytes a cell) against one block's bits (1 bit a cell).
  const size_t uiRowBytes = (static_cast<size_t>(iCapacity) + 8) / 8;
  const size_t uiByBudget = BIT_BUDGET_BYTES / uiRowBytes;
  const size_t uiBalanced = static_cast<size_t>(std::sqrt(32.0 * iNumber));
  const size_t uiBlock = std::max<size_t>(std::max(uiByBudget, uiBalanced), 1);
  return solveKnapsackInBlocks(iNumber, piWeight, piPrice, iCapacity, piDecision,
                               static_cast<Int>(std::min<size_t>(uiBlock, iNumber)));
}

bool solveKnapsackInBlocks(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                           Int* piDecision, Int iBlockItems)
{
  static const RowUpdate s_pfUpdateRow = selectRowUpdate();

  // Capacities beyond iCapacity pad the row to whole blocks of 8; they are
  // computed like the others and never read by the trace-back.
  const size_t uiCells = (static_cast<size_t>(iCapacity) + 8) / 8 * 8;
  const size_t uiRowBytes = uiCells / 8;
  const Int    iBlocks = (iNumber + iBlockItems - 1) / iBlockItems;

  std::unique_ptr<Int[]> aiRow(new (std::nothrow) Int[uiCells]());
  std::unique_ptr<Int[]> aiKeptRows(new (std::nothrow) Int[(iBlocks - 1) * uiCells]);
  std::unique_ptr<UChar[]> aucBits(new (std::nothrow) UChar[iBlockItems * uiRowBytes]);
  if (!aiRow || !aiKeptRows || !aucBits)
  {
    return false;
  }

  // Items from the last to the first; block 0's bits are kept right away,
  // the rows entering the other blocks are kept for their recomputation.
  for (Int iBlock = iBlocks - 1; iBlock >= 0; iBlock--)
  {
    const Int iBegin = iBlock * iBlockItems;
    const Int iEnd = std::min(iBegin + iBlockItems, iNumber);
    if (iBlock > 0)
    {
      memcpy(&aiKeptRows[(iBlock - 1) * uiCells], aiRow.get(), uiCells * sizeof(Int));
    }
    for (Int k = iEnd - 1; k >= iBegin; k--)
    {
      s_pfUpdateRow(aiRow.get(), uiCells, piWeight[k], piPrice[k],
                    iBlock == 0 ? &aucBits[k * uiRowBytes] : nullptr);
    }
  }

  Int iFree = iCapacity;
  for (Int iBlock = 0; iBlock < iBlocks; iBlock++)
  {
    const Int iBegin = iBlock * iBlockItems;
    const Int iEnd = std::min(iBegin + iBlockItems, iNumber);
    if (iBlock > 0)
    {
      memcpy(aiRow.get(), &aiKeptRows[(iBlock - 1) * uiCells], uiCells * sizeof(Int));
      for (Int k = iEnd - 1; k >= iBegin; k--)
      {
        s_pfUpdateRow(aiRow.get(), uiCells, piWeight[k], piPrice[k],
                      &aucBits[(k - iBegin) * uiRowBytes]);
      }
    }
    for (Int k = iBegin; k < iEnd; k++)
    {
      piDecision[k] = isTaken(&aucBits[(k - iBegin) * uiRowBytes], iFree) ? 1 : 0;
      if (piDecision[k] == 1)
      {
        iFree -= piWeight[k];
      }
    }
  }
  return true;
}
