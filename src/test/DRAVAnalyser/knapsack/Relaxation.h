#ifndef DRAV_KNAPSACK_RELAXATION_H
#define DRAV_KNAPSACK_RELAXATION_H

// The linear relaxation as the two steps of bounds use it (Reduction.cpp,
// Core.cpp): the items in ratio order and a relaxed value compared with a
// lower bound without division.
#include "Types.h"

// An open item, beside its weight and price: ordering and reading them
// then walks memory in order instead of jumping to each item.
struct OpenItem
{
  Int iWeight;
  Int iPrice;
  Int iIndex;
};

// Best price per weight first, compared by exact cross-multiplication
// (weights and prices are below 2^31, so each product is below 2^62).
// Equal ratios in item order, so that every run orders alike. An object of
// its own type, so that a sort's every comparison is inlined.
struct BetterRatio
{
  bool operator()(const OpenItem& rcA, const OpenItem& rcB) const
  {
    const long long llA = static_cast<long long>(rcA.iPrice) * rcB.iWeight;
    const long long llB = static_cast<long long>(rcB.iPrice) * rcA.iWeight;
    return llA != llB ? llA > llB : rcA.iIndex < rcB.iIndex;
  }
};

// The fill of items in ratio order: up to the first that does not fit in
// rllRoom (the break item), then on past it with every item that still
// fits. Returns the count of items before the break; rllRoom and rllFilled
// lose and gain the weights and prices taken.
inline Int fillInOrder(const OpenItem* pcItem, Int iCount, long long& rllRoom, long long& rllFilled)
{
  Int iBreak = 0;
  for (; iBreak < iCount && pcItem[iBreak].iWeight <= rllRoom; iBreak++)
  {
    rllRoom -= pcItem[iBreak].iWeight;
    rllFilled += pcItem[iBreak].iPrice;
  }
  for (Int i = iBreak; i < iCount; i++)
  {
    if (pcItem[i].iWeight <= rllRoom)
    {
      rllRoom -= pcItem[i].iWeight;
      rllFilled += pcItem[i].iPrice;
    }
  }
  return iBreak;
}

// A value of the linear relaxation: llWhole plus llPart / iWeight of an
// item of price iPrice (llPart < iWeight; 0 of an item of price 0 when
// nothing is taken in part).
struct Relaxed
{
  long long llWhole;
  long long llPart;
  Int       iWeight;
  Int       iPrice;
};

// Whether the relaxed value plus llOffset is strictly below llLower, without
// division. The prices of all open items sum to at most INT_MAX; llLower and
// llWhole are sums of some of them and llOffset is one of them or its
// negative, so the factor on the right lies strictly between -2^32 and 2^32,
// and times a weight below 2^31 it stays below 2^63 in size, as llPart times
// a price does on the left.
inline bool isBelow(const Relaxed& rcValue, long long llOffset, long long llLower)
{
  return rcValue.llPart * rcValue.iPrice < (llLower - llOffset - rcValue.llWhole) * rcValue.iWeight;
}

#endif
