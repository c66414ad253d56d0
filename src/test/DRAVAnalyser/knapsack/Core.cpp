// The expanding core: the bounds of Reduction.cpp on a partial sort.
//
// An item's bound asks for the relaxation of all open items at the
// capacity less its weight (taken) or plus it (left out), and those
// capacities lie within the heaviest weight of the capacity: only the order
// of the items around the break item matters to them. So the items go into
// buckets of price per weight, in order of the buckets but in none within
// one (a partial sort). The bucket of the break item, and as many on each
// side as cover the capacity less and plus the heaviest weight, are the
// core: its items are sorted exactly (by ratio, equal ratios in item
// order), and with the weights and prices of the buckets above it they give
// the relaxation at every capacity an item's bound asks for. An item of a
// bucket above the core lies before the break, one below it after; the
// core's own by its order. The lower bound is the fill by ratio up to the
// break and on through the core with every item that still fits.
//
// Each item is then fixed or left exactly as the first pass of the bounds
// would with that lower bound: strictly below it, no best set makes the
// flipped choice. Where the heaviest item weighs much of the capacity the
// core holds most items and the step is a sort like the bounds'.
#include "Core.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "OpenItems.h"
#include "Relaxation.h"
#include "WorkArray.h"

namespace
{
// Buckets of price per weight: 256 to each power of two of it, from 2^-32 to
// 2^31, which holds every ratio of weights and prices of 1 to 2^31 - 1. The
// bucket is the exponent and the 8 highest bits of the mantissa of the ratio
// as a double, which the division rounds correctly: a larger ratio never
// falls in a lower bucket, and equal ratios share one.
const int      BUCKET_MANTISSA_BITS = 8;
const uint64_t LOWEST_EXPONENT = 1023 - 32;
const Int      BUCKETS = 64 << BUCKET_MANTISSA_BITS;

Int bucketOf(Int iWeight, Int iPrice)
{
  const double dRatio = static_cast<double>(iPrice) / static_cast<double>(iWeight);
  uint64_t     uiBits;
  memcpy(&uiBits, &dRatio, sizeof(uiBits));
  return static_cast<Int>((uiBits >> (52 - BUCKET_MANTISSA_BITS)) -
                          (LOWEST_EXPONENT << BUCKET_MANTISSA_BITS));
}

// The items the step bounds, each with its bucket, and the weights, prices
// and items of every bucket, the highest ratios in the highest.
struct Buckets
{
  WorkArray<uint16_t>  auiOf; ///< per item, its bucket + 1; 0 where not bounded
  WorkArray<long long> allWeight;
  WorkArray<long long> allPrice;
  WorkArray<Int>       aiItems;
  Int                  iCount = 0; ///< of the items bounded
  Int                  iHeaviest = 0;
  long long            llPrices = 0;
};

// The bucket of item k, -1 where the step does not bound it.
Int bucketOf(const Buckets& rcBuckets, Int k)
{
  return static_cast<Int>(rcBuckets.auiOf[k]) - 1;
}

bool fillBuckets(Int iNumber, const Int* piWeight, const Int* piPrice, Int iFree,
                 const Int* piDecision, Buckets& rcBuckets, size_t& ruiMissingBytes)
{
  rcBuckets.auiOf = allocateWorkArray<uint16_t>(iNumber, ruiMissingBytes);
  rcBuckets.allWeight = allocateWorkArray<long long>(BUCKETS, ruiMissingBytes);
  rcBuckets.allPrice = allocateWorkArray<long long>(BUCKETS, ruiMissingBytes);
  rcBuckets.aiItems = allocateWorkArray<Int>(BUCKETS, ruiMissingBytes);
  if (!rcBuckets.auiOf || !rcBuckets.allWeight || !rcBuckets.allPrice || !rcBuckets.aiItems)
  {
    return false;
  }
  std::fill(rcBuckets.allWeight.get(), rcBuckets.allWeight.get() + BUCKETS, 0LL);
  std::fill(rcBuckets.allPrice.get(), rcBuckets.allPrice.get() + BUCKETS, 0LL);
  std::fill(rcBuckets.aiItems.get(), rcBuckets.aiItems.get() + BUCKETS, 0);
  for (Int k = 0; k < iNumber; k++)
  {
    const Int iWeight = piWeight[k];
    const Int iPrice = piPrice[k];
    if (piDecision[k] != KNAPSACK_OPEN || !needsTable(iWeight, iPrice, iFree))
    {
      rcBuckets.auiOf[k] = 0;
      continue;
    }
    const Int b = bucketOf(iWeight, iPrice);
    rcBuckets.auiOf[k] = static_cast<uint16_t>(b + 1);
    rcBuckets.allWeight[b] += iWeight;
    rcBuckets.allPrice[b] += iPrice;
    rcBuckets.aiItems[b]++;
    rcBuckets.iCount++;
    rcBuckets.iHeaviest = std::max(rcBuckets.iHeaviest, iWeight);
    rcBuckets.llPrices += iPrice;
  }
  return true;
}

// The core: buckets iLow .. iHigh, and the weights and prices of the buckets
// above it.
struct Core
{
  Int       iLow;
  Int       iHigh;
  long long llWeightAbove;
  long long llPriceAbove;
};

// The bucket of the break item, then as many buckets on each side as the
// relaxation at the capacity less and plus the heaviest weight reaches: the
// buckets above hold no more than the capacity less the heaviest weight,
// and the core ends past the capacity plus it (or with the last bucket).
Core findCore(const Buckets& rcBuckets, Int iFree, Int iHeaviest)
{
  Core      cCore = {BUCKETS - 1, BUCKETS - 1, 0, 0};
  long long llThrough = rcBuckets.allWeight[cCore.iHigh];
  while (cCore.iLow > 0 && llThrough <= iFree)
  {
    cCore.llWeightAbove += rcBuckets.allWeight[cCore.iHigh];
    cCore.llPriceAbove += rcBuckets.allPrice[cCore.iHigh];
    cCore.iLow--;
    cCore.iHigh--;
    llThrough += rcBuckets.allWeight[cCore.iLow];
  }
  while (cCore.iHigh < BUCKETS - 1 &&
         cCore.llWeightAbove > static_cast<long long>(iFree) - iHeaviest)
  {
    cCore.iHigh++;
    cCore.llWeightAbove -= rcBuckets.allWeight[cCore.iHigh];
    cCore.llPriceAbove -= rcBuckets.allPrice[cCore.iHigh];
  }
  while (cCore.iLow > 0 && llThrough <= static_cast<long long>(iFree) + iHeaviest)
  {
    cCore.iLow--;
    llThrough += rcBuckets.allWeight[cCore.iLow];
  }
  return cCore;
}

// The core's items sorted, with the weights and prices of all open items
// before each place: pllWeight[i] for places 0 .. i-1, the buckets above
// the core included; and of each weight, the highest price of an item below
// the core (0 where there is none), for the lower bound.
struct Sorted
{
  WorkArray<OpenItem>  acItem;
  WorkArray<long long> allWeight;
  WorkArray<long long> allPrice;
  Int                  iCount;
  WorkArray<Int>       aiBestBelow; ///< per weight 0 .. the heaviest
};

bool gatherCore(Int iNumber, const Int* piWeight, const Int* piPrice, const Buckets& rcBuckets,
                const Core& rcCore, Sorted& rcSorted, size_t& ruiMissingBytes)
{
  Int iCount = 0;
  for (Int b = rcCore.iLow; b <= rcCore.iHigh; b++)
  {
    iCount += rcBuckets.aiItems[b];
  }
  rcSorted.acItem = allocateWorkArray<OpenItem>(iCount, ruiMissingBytes);
  rcSorted.allWeight = allocateWorkArray<long long>(iCount + 1, ruiMissingBytes);
  rcSorted.allPrice = allocateWorkArray<long long>(iCount + 1, ruiMissingBytes);
  rcSorted.iCount = iCount;
  rcSorted.aiBestBelow = allocateWorkArray<Int>(rcBuckets.iHeaviest + 1, ruiMissingBytes);
  if (!rcSorted.acItem || !rcSorted.allWeight || !rcSorted.allPrice || !rcSorted.aiBestBelow)
  {
    return false;
  }
  std::fill(rcSorted.aiBestBelow.get(), rcSorted.aiBestBelow.get() + rcBuckets.iHeaviest + 1, 0);
  Int i = 0;
  for (Int k = 0; k < iNumber; k++)
  {
    const Int b = bucketOf(rcBuckets, k);
    if (b >= rcCore.iLow && b <= rcCore.iHigh)
    {
      rcSorted.acItem[i++] = {piWeight[k], piPrice[k], k};
    }
    else if (b >= 0 && b < rcCore.iLow)
    {
      Int& riBest = rcSorted.aiBestBelow[piWeight[k]];
      riBest = std::max(riBest, piPrice[k]);
    }
  }
  std::sort(rcSorted.acItem.get(), rcSorted.acItem.get() + iCount, BetterRatio());
  rcSorted.allWeight[0] = rcCore.llWeightAbove;
  rcSorted.allPrice[0] = rcCore.llPriceAbove;
  for (i = 0; i < iCount; i++)
  {
    rcSorted.allWeight[i + 1] = rcSorted.allWeight[i] + rcSorted.acItem[i].iWeight;
    rcSorted.allPrice[i + 1] = rcSorted.allPrice[i] + rcSorted.acItem[i].iPrice;
  }
  return true;
}

// The relaxation of all open items at capacity llRoom, which lies within
// the core's reach.
Relaxed relaxAt(const Sorted& rcSorted, long long llRoom)
{
  const long long* const pllBegin = rcSorted.allWeight.get();
  const long long* const pllEnd = pllBegin + rcSorted.iCount + 1;
  const Int t = static_cast<Int>(std::upper_bound(pllBegin, pllEnd, llRoom) - pllBegin) - 1;
  if (t == rcSorted.iCount) // every item fits: nothing in part
  {
    return {rcSorted.allPrice[t], 0, 1, 0};
  }
  const OpenItem& rcItem = rcSorted.acItem[t];
  return {rcSorted.allPrice[t], llRoom - rcSorted.allWeight[t], rcItem.iWeight, rcItem.iPrice};
}

// The place of the break item in the core, and the lower bound: the fill
// up to it, then on through the core with every item that still fits, then
// with the best item of each weight below the core that still fits, best
// ratio first: a feasible set, whatever order those take.
Int findBreak(const Sorted& rcSorted, Int iFree, Int iHeaviest, long long& rllLower)
{
  long long llRoom = iFree - rcSorted.allWeight[0];
  long long llFilled = rcSorted.allPrice[0];
  const Int iBreak = fillInOrder(rcSorted.acItem.get(), rcSorted.iCount, llRoom, llFilled);
  std::vector<OpenItem> acBelow;
  for (Int w = 1; w <= std::min<long long>(iHeaviest, llRoom); w++)
  {
    if (rcSorted.aiBestBelow[w] > 0)
    {
      acBelow.push_back({w, rcSorted.aiBestBelow[w], w});
    }
  }
  std::sort(acBelow.begin(), acBelow.end(), BetterRatio());
  fillInOrder(acBelow.data(), static_cast<Int>(acBelow.size()), llRoom, llFilled);
  rllLower = llFilled;
  return iBreak;
}

// The least price at which an item of the weight is not fixed by its bound,
// per weight, found at its first use. Out: an item after the break is fixed
// out below it (taken, its price and the relaxation at the capacity less its
// weight fall short of the lower bound). In: an item before the break is
// fixed in from it on (left out, the relaxation at the capacity plus its
// weight less its price falls short).
struct Thresholds
{
  WorkArray<long long> allOut;
  WorkArray<long long> allIn;
};

const long long NOT_YET = -1;

bool makeThresholds(Int iHeaviest, Thresholds& rcThresholds, size_t& ruiMissingBytes)
{
  rcThresholds.allOut = allocateWorkArray<long long>(iHeaviest + 1, ruiMissingBytes);
  rcThresholds.allIn = allocateWorkArray<long long>(iHeaviest + 1, ruiMissingBytes);
  if (!rcThresholds.allOut || !rcThresholds.allIn)
  {
    return false;
  }
  std::fill(rcThresholds.allOut.get(), rcThresholds.allOut.get() + iHeaviest + 1, NOT_YET);
  std::fill(rcThresholds.allIn.get(), rcThresholds.allIn.get() + iHeaviest + 1, NOT_YET);
  return true;
}

// The least price p of 0 .. INT_MAX + 1 at which fBelow(p) turns: false
// below it and true from it on (bRising), or the other way round. dTurn
// estimates it, within a unit or two in doubles; the turn is bracketed by
// steps doubling away from the estimate, then found by halving.
template <typename Below> long long turningPrice(double dTurn, bool bRising, Below fBelow)
{
  const long long llMost = static_cast<long long>(INT_MAX) + 1;
  const auto      fTurned = [&](long long p) { return fBelow(p) == bRising; };
  long long       llLow = -1;      // not turned here (or below 0)
  long long       llHigh = llMost; // turned here (or past INT_MAX)
  const long long llGuess = std::min<long long>(llMost - 1, std::max(0.0, std::ceil(dTurn)));
  long long       llStep = 1;
  if (fTurned(llGuess))
  {
    llHigh = llGuess;
    for (; llHigh - llStep >= 0 && fTurned(llHigh - llStep); llStep *= 2)
    {
      llHigh -= llStep;
    }
    llLow = std::max(-1LL, llHigh - llStep);
  }
  else
  {
    llLow = llGuess;
    for (; llLow + llStep < llMost && !fTurned(llLow + llStep); llStep *= 2)
    {
      llLow += llStep;
    }
    llHigh = std::min(llMost, llLow + llStep);
  }
  while (llHigh - llLow > 1)
  {
    const long long llMiddle = llLow + (llHigh - llLow) / 2;
    if (fTurned(llMiddle))
    {
      llHigh = llMiddle;
    }
    else
    {
      llLow = llMiddle;
    }
  }
  return llHigh;
}

double valueOf(const Relaxed& rcValue)
{
  return static_cast<double>(rcValue.llWhole) +
         static_cast<double>(rcValue.llPart) * rcValue.iPrice / rcValue.iWeight;
}

long long outThreshold(const Sorted& rcSorted, Thresholds& rcThresholds, Int iFree,
                       long long llLower, Int iWeight)
{
  long long& rllThreshold = rcThresholds.allOut[iWeight];
  if (rllThreshold == NOT_YET)
  {
    const Relaxed cIn = relaxAt(rcSorted, static_cast<long long>(iFree) - iWeight);
    rllThreshold = turningPrice(static_cast<double>(llLower) - valueOf(cIn), false,
                                [&](long long p) { return isBelow(cIn, p, llLower); });
  }
  return rllThreshold;
}

long long inThreshold(const Sorted& rcSorted, Thresholds& rcThresholds, Int iFree,
                      long long llLower, Int iWeight)
{
  long long& rllThreshold = rcThresholds.allIn[iWeight];
  if (rllThreshold == NOT_YET)
  {
    const Relaxed cOut = relaxAt(rcSorted, static_cast<long long>(iFree) + iWeight);
    rllThreshold = turningPrice(valueOf(cOut) - static_cast<double>(llLower), true,
                                [&](long long p) { return isBelow(cOut, -p, llLower); });
  }
  return rllThreshold;
}

// The choice every best set makes for an item before the break or from it
// on, or KNAPSACK_OPEN.
Int fixedChoice(const Sorted& rcSorted, Thresholds& rcThresholds, Int iFree, long long llLower,
                Int iWeight, Int iPrice, bool bBeforeBreak)
{
  if (bBeforeBreak)
  {
    return iPrice >= inThreshold(rcSorted, rcThresholds, iFree, llLower, iWeight) ? 1
                                                                                  : KNAPSACK_OPEN;
  }
  return iPrice < outThreshold(rcSorted, rcThresholds, iFree, llLower, iWeight) ? 0 : KNAPSACK_OPEN;
}
} // namespace

StepOutcome fixOutsideTheCore(Int iNumber, const Int* piWeight, const Int* piPrice, Int iFree,
                              Int* piDecision, size_t& ruiMissingBytes)
{
  Buckets    cBuckets;
  Sorted     cSorted;
  Thresholds cThresholds;
  if (!fillBuckets(iNumber, piWeight, piPrice, iFree, piDecision, cBuckets, ruiMissingBytes))
  {
    return STEP_OUT_OF_MEMORY;
  }
  // Prices beyond an Int break the table's own sums; such input is left to
  // the table as it is.
  if (cBuckets.iCount == 0 || cBuckets.llPrices > INT_MAX)
  {
    return STEP_DECIDED;
  }
  const Core cCore = findCore(cBuckets, iFree, cBuckets.iHeaviest);
  if (!gatherCore(iNumber, piWeight, piPrice, cBuckets, cCore, cSorted, ruiMissingBytes) ||
      !makeThresholds(cBuckets.iHeaviest, cThresholds, ruiMissingBytes))
  {
    return STEP_OUT_OF_MEMORY;
  }
  long long llLower = 0;
  const Int iBreak = findBreak(cSorted, iFree, cBuckets.iHeaviest, llLower);
  for (Int i = 0; i < cSorted.iCount; i++)
  {
    const OpenItem& rcItem = cSorted.acItem[i];
    piDecision[rcItem.iIndex] = fixedChoice(cSorted, cThresholds, iFree, llLower, rcItem.iWeight,
                                            rcItem.iPrice, i < iBreak);
  }
  for (Int k = 0; k < iNumber; k++)
  {
    const Int b = bucketOf(cBuckets, k);
    if (b >= 0 && (b < cCore.iLow || b > cCore.iHigh))
    {
      piDecision[k] = fixedChoice(cSorted, cThresholds, iFree, llLower, piWeight[k], piPrice[k],
                                  b > cCore.iHigh);
    }
  }
  return STEP_DECIDED;
}
