// The subset sum on rows of bits: bit c of row k is set when some of the
// open items k .. n-1 weigh exactly c together (state k; state n holds only
// 0). Adding an item of weight w is one shift: row |= row << w, 64
// capacities a word. The rows do not depend on the order of the items they
// hold, so a range of items is added by weight: c copies of one weight as
// the parts 1, 2, 4, ... of c, one shift each (every count from 0 to c is a
// sum of them).
//
// Finding the best weight W: one pass from state n down, keeping the rows at
// the ends of up to 64 parts of the items (the checkpoints). It stops early
// where the row at the start of a part holds the capacity (or all the
// weights): that is W, and the later items reach it without the earlier.
//
// The trace-back, with the target t = W: reading from the first open item on,
// one is left out when the later ones reach t exactly (bit t of the next
// state), else taken, and t falls by its weight. That is the table's rule:
// the best price from a state at the capacity still free is the ratio times
// the largest weight reachable there, the same with the item as without it
// exactly when t stays reachable without it.
// - A whole part is left out when the row at its end already holds t: each
//   of its items then finds t reachable without it. On layers rich in ties
//   most parts end so, and cost one bit each.
// - Another part is cut the same way, its checkpoints computed again from
//   the row at its end, down to parts of at most 64 open items, whose rows
//   are kept item by item and read.
// - Reach: from state k the target is at most t and at least t less the
//   weights of the items between, so a part's rows are computed over that
//   band alone, and the first pass over the band from a lower bound on W
//   (a fill in item order) up to the weights from k on.
// Bits below a row's band are stale and never read; those above it are 0.
#include "SubsetSum.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>

#include "OpenItems.h"
#include "SolverSettings.h"
#include "WorkArray.h"

namespace
{
typedef uint64_t Word;
const long long  WORD_BITS = 64;

// A part of at most so many open items is traced item by item; a larger
// one is cut into at most FAN_OUT parts.
const Int LEAF_ITEMS = 64;
const Int FAN_OUT = 64;

// What every step works with.
struct Work
{
  const Int* piWeight;
  Int*       piDecision;
  Int        iCapacity;
  UInt*      puiCount;   ///< per weight up to the heaviest, 0 between uses
  Int*       piDistinct; ///< the weights of one range, each once
  size_t&    ruiMissingBytes;
};

bool isOpen(const Work& rcWork, Int k)
{
  return rcWork.piDecision[k] == KNAPSACK_OPEN;
}

// Items iBegin .. iEnd-1, of which iOpen are open and weigh llWeight together.
struct Range
{
  Int       iBegin;
  Int       iEnd;
  Int       iOpen;
  long long llWeight;
};

// A row of bits held over the words uiFirst .. uiLast: bit c at bit c % 64
// of puiWords[c / 64 - uiFirst + 1]. puiWords[0] stays 0: what a shift reads
// below the first word, which is the truth below capacity 0.
struct BitRow
{
  WorkArray<Word> auiWords;
  size_t          uiFirst;
  size_t          uiLast;
};

size_t wordOf(long long llCapacity)
{
  return static_cast<size_t>(std::max(llCapacity, 0LL) / WORD_BITS);
}

// A row for the capacities llLow .. llHigh, all bits 0; false when the
// memory cannot be had.
bool makeRow(Work& rcWork, long long llLow, long long llHigh, BitRow& rcRow)
{
  rcRow.uiFirst = wordOf(llLow);
  rcRow.uiLast = wordOf(llHigh);
  const size_t uiWords = rcRow.uiLast - rcRow.uiFirst + 2;
  rcRow.auiWords = allocateWorkArray<Word>(uiWords, rcWork.ruiMissingBytes);
  if (!rcRow.auiWords)
  {
    return false;
  }
  std::fill(rcRow.auiWords.get(), rcRow.auiWords.get() + uiWords, Word(0));
  return true;
}

// Bit c, which lies in or above the row's band; 0 above the words held.
bool hasBit(const BitRow& rcRow, long long llCapacity)
{
  const size_t uiWord = static_cast<size_t>(llCapacity / WORD_BITS);
  return uiWord <= rcRow.uiLast &&
         ((rcRow.auiWords[uiWord - rcRow.uiFirst + 1] >> (llCapacity % WORD_BITS)) & 1) != 0;
}

// The words of rcFrom that rcTo holds, 0 where rcFrom holds none (above it).
void copyRow(const BitRow& rcFrom, BitRow& rcTo)
{
  for (size_t uiWord = rcTo.uiFirst; uiWord <= rcTo.uiLast; uiWord++)
  {
    const bool bHeld = uiWord >= rcFrom.uiFirst && uiWord <= rcFrom.uiLast;
    rcTo.auiWords[uiWord - rcTo.uiFirst + 1] =
        bHeld ? rcFrom.auiWords[uiWord - rcFrom.uiFirst + 1] : Word(0);
  }
}

// A copy of the row over the capacities llLow .. llHigh.
bool keepRow(Work& rcWork, const BitRow& rcRow, long long llLow, long long llHigh, BitRow& rcKept)
{
  if (!makeRow(rcWork, llLow, llHigh, rcKept))
  {
    return false;
  }
  copyRow(rcRow, rcKept);
  return true;
}

// Sets every bit c from llFrom to llHigh where bit c - llShift is set, and
// clears the bits above llHigh in its word. The words go from the top down,
// so each reads the bits as they were: the shift of an item, in place.
// llFrom is at least llShift past the row's first word, so the lowest word
// read is puiWords[0] or above.
void orShifted(BitRow& rcRow, long long llFrom, long long llHigh, long long llShift)
{
  Word* const  puiWord = rcRow.auiWords.get();
  const size_t uiWords = static_cast<size_t>(llShift / WORD_BITS);
  const int    iBits = static_cast<int>(llShift % WORD_BITS);
  const size_t uiFrom = static_cast<size_t>(llFrom / WORD_BITS) - rcRow.uiFirst + 1;
  const size_t uiTo = static_cast<size_t>(llHigh / WORD_BITS) - rcRow.uiFirst + 1;
  if (iBits == 0)
  {
    for (size_t i = uiTo + 1; i-- > uiFrom;)
    {
      puiWord[i] |= puiWord[i - uiWords];
    }
  }
  else
  {
    for (size_t i = uiTo + 1; i-- > uiFrom;)
    {
      puiWord[i] |= (puiWord[i - uiWords] << iBits) | (puiWord[i - uiWords - 1] >> (64 - iBits));
    }
  }
  const int iTop = static_cast<int>(llHigh % WORD_BITS);
  puiWord[uiTo] &= iTop == 63 ? ~Word(0) : (Word(1) << (iTop + 1)) - 1;
}

// Adds llShift of weight to a row whose bits from rllLow up are the truth
// (every bit, where rllLow is below 0); afterwards they are from
// rllLow + llShift up, to llHigh.
void addShift(BitRow& rcRow, long long& rllLow, long long llHigh, long long llShift)
{
  const long long llFrom = std::max(rllLow, 0LL) + llShift;
  rllLow += llShift;
  if (llFrom <= llHigh)
  {
    orShifted(rcRow, llFrom, llHigh, llShift);
  }
}

// Adds the open items of the range, by weight: c copies as the parts 1, 2,
// 4, ... of c.
void addRange(Work& rcWork, BitRow& rcRow, const Range& rcRange, long long& rllLow,
              long long llHigh)
{
  Int iDistinct = 0;
  for (Int k = rcRange.iBegin; k < rcRange.iEnd; k++)
  {
    if (isOpen(rcWork, k) && rcWork.puiCount[rcWork.piWeight[k]]++ == 0)
    {
      rcWork.piDistinct[iDistinct++] = rcWork.piWeight[k];
    }
  }
  for (Int i = 0; i < iDistinct; i++)
  {
    const Int iWeight = rcWork.piDistinct[i];
    long long llLeft = rcWork.puiCount[iWeight];
    rcWork.puiCount[iWeight] = 0;
    for (long long llPart = 1; llLeft > 0; llPart *= 2)
    {
      const long long llCopies = std::min(llPart, llLeft);
      llLeft -= llCopies;
      addShift(rcRow, rllLow, llHigh, llCopies * iWeight);
    }
  }
}

// Cuts the range into at most FAN_OUT parts of about equal open counts;
// returns their count.
Int cutRange(const Work& rcWork, const Range& rcRange, Range* pcParts)
{
  const Int iParts = std::min<Int>(FAN_OUT, (rcRange.iOpen + LEAF_ITEMS - 1) / LEAF_ITEMS);
  const Int iPerPart = (rcRange.iOpen + iParts - 1) / iParts;
  Int       iCount = 0;
  pcParts[0] = {rcRange.iBegin, rcRange.iEnd, 0, 0};
  for (Int k = rcRange.iBegin; k < rcRange.iEnd; k++)
  {
    if (!isOpen(rcWork, k))
    {
      continue;
    }
    if (pcParts[iCount].iOpen == iPerPart)
    {
      pcParts[iCount].iEnd = k;
      pcParts[++iCount] = {k, rcRange.iEnd, 0, 0};
    }
    pcParts[iCount].iOpen++;
    pcParts[iCount].llWeight += rcWork.piWeight[k];
  }
  return iCount + 1;
}

void leaveOut(Work& rcWork, const Range& rcRange)
{
  for (Int k = rcRange.iBegin; k < rcRange.iEnd; k++)
  {
    rcWork.piDecision[k] = isOpen(rcWork, k) ? 0 : rcWork.piDecision[k];
  }
}

// A range of at most LEAF_ITEMS open items, item by item: the row after each
// open item kept, then read from the first on.
bool traceLeaf(Work& rcWork, const Range& rcRange, const BitRow& rcEnd, Int& riTarget)
{
  Int    aiItem[LEAF_ITEMS];
  BitRow acAfter[LEAF_ITEMS]; // acAfter[j]: the state after item aiItem[j]
  Int    iItems = 0;
  for (Int k = rcRange.iBegin; k < rcRange.iEnd; k++)
  {
    if (isOpen(rcWork, k))
    {
      aiItem[iItems++] = k;
    }
  }
  long long llLow = riTarget - rcRange.llWeight;
  BitRow    cRow; // the row worked on, from the one at the end
  if (!keepRow(rcWork, rcEnd, llLow, riTarget, cRow))
  {
    return false;
  }
  for (Int j = iItems - 1; j > 0; j--)
  {
    addShift(cRow, llLow, riTarget, rcWork.piWeight[aiItem[j]]);
    if (!keepRow(rcWork, cRow, llLow, riTarget, acAfter[j - 1]))
    {
      return false;
    }
  }
  for (Int j = 0; j < iItems; j++)
  {
    const bool bOut = hasBit(j + 1 < iItems ? acAfter[j] : rcEnd, riTarget);
    rcWork.piDecision[aiItem[j]] = bOut ? 0 : 1;
    riTarget -= bOut ? 0 : rcWork.piWeight[aiItem[j]];
  }
  return true;
}

// The open items of the range, riTarget on entry, from the row at its end,
// which holds the truth from riTarget less the range's weight up to riTarget.
bool traceRange(Work& rcWork, const Range& rcRange, const BitRow& rcEnd, Int& riTarget)
{
  if (riTarget == 0 || hasBit(rcEnd, riTarget))
  {
    leaveOut(rcWork, rcRange);
    return true;
  }
  if (rcRange.iOpen <= LEAF_ITEMS)
  {
    return traceLeaf(rcWork, rcRange, rcEnd, riTarget);
  }
  Range     acPart[FAN_OUT];
  BitRow    acStart[FAN_OUT]; // acStart[i]: the state at the start of part i, from 1 on
  const Int iParts = cutRange(rcWork, rcRange, acPart);
  long long llLow = riTarget - rcRange.llWeight;
  BitRow    cRow; // the row worked on, from the one at the end
  if (!keepRow(rcWork, rcEnd, llLow, riTarget, cRow))
  {
    return false;
  }
  for (Int i = iParts - 1; i > 0; i--)
  {
    addRange(rcWork, cRow, acPart[i], llLow, riTarget);
    if (!keepRow(rcWork, cRow, llLow, riTarget, acStart[i]))
    {
      return false;
    }
  }
  cRow.auiWords.reset();
  for (Int i = 0; i < iParts; i++)
  {
    if (!traceRange(rcWork, acPart[i], i + 1 < iParts ? acStart[i + 1] : rcEnd, riTarget))
    {
      return false;
    }
  }
  return true;
}

// The weight of a fill in item order, taking each open item that still fits:
// a lower bound on the best weight.
long long filledWeight(const Work& rcWork, Int iNumber)
{
  long long llRoom = rcWork.iCapacity;
  for (Int k = 0; k < iNumber; k++)
  {
    if (isOpen(rcWork, k) && rcWork.piWeight[k] <= llRoom)
    {
      llRoom -= rcWork.piWeight[k];
    }
  }
  return rcWork.iCapacity - llRoom;
}

// The highest bit of the row from llLow to llHigh; llLow itself when none
// is set above it.
Int highestBit(const BitRow& rcRow, long long llLow, long long llHigh)
{
  long long c = llHigh;
  while (c > llLow && !hasBit(rcRow, c))
  {
    c--;
  }
  return static_cast<Int>(c);
}

// The first pass, from state n down, keeping the row at the start of each
// part but the first; then the trace-back from the best weight. The best
// weight is at most the capacity (and all the weights): once the row at the
// start of a part holds that, it is the best, every item before the part is
// left out (the later ones reach it without them), and the pass stops.
bool solveWhole(Work& rcWork, const Range& rcWhole, KnapsackProfile* pcProfile)
{
  const auto      cStart = std::chrono::steady_clock::now();
  Range           acPart[FAN_OUT];
  BitRow          acStart[FAN_OUT];
  const Int       iParts = cutRange(rcWork, rcWhole, acPart);
  const long long llFill = filledWeight(rcWork, rcWhole.iEnd);
  const long long llTop = std::min<long long>(rcWork.iCapacity, rcWhole.llWeight);
  long long       llLow = llFill - rcWhole.llWeight;
  BitRow          cRow;
  BitRow          cNone; // state n: weight 0 alone
  if (!makeRow(rcWork, llLow, llTop, cRow) || !makeRow(rcWork, 0, 0, cNone))
  {
    return false;
  }
  cRow.auiWords[1] = 1;
  cNone.auiWords[1] = 1;
  long long llAfter = 0; // the weights of the parts added so far
  Int       iFirst = iParts - 1;
  for (; iFirst >= 0 && !(iFirst < iParts - 1 && hasBit(cRow, llTop)); iFirst--)
  {
    llAfter += acPart[iFirst].llWeight;
    const long long llHigh = std::min<long long>(rcWork.iCapacity, llAfter);
    addRange(rcWork, cRow, acPart[iFirst], llLow, llHigh);
    if (iFirst > 0 && !keepRow(rcWork, cRow, llLow, llHigh, acStart[iFirst]))
    {
      return false;
    }
  }
  Int iTarget = iFirst >= 0 ? static_cast<Int>(llTop) : highestBit(cRow, llFill, llTop);
  cRow.auiWords.reset();
  if (pcProfile != nullptr)
  {
    pcProfile->dSolveSeconds += secondsSince(cStart);
  }
  const auto cTrace = std::chrono::steady_clock::now();
  for (Int i = 0; i <= iFirst; i++)
  {
    leaveOut(rcWork, acPart[i]);
  }
  for (Int i = std::max(iFirst + 1, 0); i < iParts; i++)
  {
    if (!traceRange(rcWork, acPart[i], i + 1 < iParts ? acStart[i + 1] : cNone, iTarget))
    {
      return false;
    }
  }
  if (pcProfile != nullptr)
  {
    pcProfile->dTraceSeconds += secondsSince(cTrace);
  }
  return true;
}
} // namespace

bool solveSubsetSum(Int iNumber, const Int* piWeight, Int iCapacity, Int* piDecision,
                    size_t& ruiMissingBytes, KnapsackProfile* pcProfile)
{
  // One heavier than the capacity (which the items fixed in before may have
  // left small) is never taken.
  Range cWhole = {0, iNumber, 0, 0};
  Int   iHeaviest = 0;
  for (Int k = 0; k < iNumber; k++)
  {
    if (piDecision[k] == KNAPSACK_OPEN && piWeight[k] > iCapacity)
    {
      piDecision[k] = 0;
    }
    else if (piDecision[k] == KNAPSACK_OPEN)
    {
      cWhole.iOpen++;
      cWhole.llWeight += piWeight[k];
      iHeaviest = std::max(iHeaviest, piWeight[k]);
    }
  }
  if (cWhole.llWeight <= iCapacity) // all of them fit
  {
    std::replace(piDecision, piDecision + iNumber, KNAPSACK_OPEN, 1);
    return true;
  }
  // The weights of a range, counted by weight.
  const size_t    uiWeights = static_cast<size_t>(iHeaviest) + 1;
  WorkArray<UInt> auiCount(allocateWorkArray<UInt>(uiWeights, ruiMissingBytes));
  WorkArray<Int>  aiDistinct(
       allocateWorkArray<Int>(std::min<size_t>(uiWeights, cWhole.iOpen), ruiMissingBytes));
  if (!auiCount || !aiDistinct)
  {
    return false;
  }
  std::fill(auiCount.get(), auiCount.get() + uiWeights, 0u);
  Work cWork = {piWeight, piDecision, iCapacity, auiCount.get(), aiDistinct.get(), ruiMissingBytes};
  return solveWhole(cWork, cWhole, pcProfile);
}
