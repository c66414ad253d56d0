// The order of the reduction. A layer's scaled weights and prices are small
// numbers, so its items often share far fewer (weight, price) pairs than
// there are items: then the pairs are ranked by their ratio and the items
// placed by the rank of their pair in one pass in item order, which gives
// the same order as sorting the items, with a sort of the pairs alone.
// Where the pairs are many, the items are sorted.
#include "RatioOrder.h"

#include <algorithm>
#include <memory>

#include "PairGroups.h"
#include "Reduction.h"
#include "WorkArray.h"

namespace
{
// Placing by rank pays while there is at most one pair per so many items.
const Int PAIR_SHARE = 8;

// Weights and prices are below 2^31, so each product is below 2^62.
long long ratioOrder(Int iWeightA, Int iPriceA, Int iWeightB, Int iPriceB)
{
  return static_cast<long long>(iPriceA) * iWeightB - static_cast<long long>(iPriceB) * iWeightA;
}

bool hasBetterRatio(const OpenItem& rcA, const OpenItem& rcB)
{
  const long long llOrder = ratioOrder(rcA.iWeight, rcA.iPrice, rcB.iWeight, rcB.iPrice);
  return llOrder != 0 ? llOrder > 0 : rcA.iIndex < rcB.iIndex;
}

void sortItems(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
               OpenItem* pcOrder)
{
  Int iOpen = 0;
  for (Int k = 0; k < iNumber; k++)
  {
    if (isRowItem(piWeight[k], piPrice[k], iCapacity))
    {
      pcOrder[iOpen++] = {piWeight[k], piPrice[k], k};
    }
  }
  std::sort(pcOrder, pcOrder + iOpen, hasBetterRatio);
}

// Ranks the pairs by ratio, equal ratios in one class: piClass[g] is the
// class of pair g, piNext[c] the first place of the items of class c.
bool rankPairs(PairGroups& rcPairs, Int* piClass, Int* piNext, size_t& ruiMissingBytes)
{
  const Int              iPairs = rcPairs.groups();
  std::unique_ptr<Int[]> aiRanked(allocateWorkArray<Int>(iPairs, ruiMissingBytes));
  if (!aiRanked)
  {
    return false;
  }
  for (Int g = 0; g < iPairs; g++)
  {
    aiRanked[g] = g;
  }
  const auto fOrder = [&rcPairs](Int iA, Int iB) {
    const PairGroup& rcA = rcPairs.group(iA);
    const PairGroup& rcB = rcPairs.group(iB);
    return ratioOrder(rcA.iWeight, rcA.iPrice, rcB.iWeight, rcB.iPrice);
  };
  std::sort(aiRanked.get(), aiRanked.get() + iPairs,
            [&fOrder](Int iA, Int iB) { return fOrder(iA, iB) > 0; });
  Int iClass = -1;
  Int iPlace = 0;
  for (Int i = 0; i < iPairs; i++)
  {
    if (i == 0 || fOrder(aiRanked[i - 1], aiRanked[i]) != 0)
    {
      piNext[++iClass] = iPlace;
    }
    piClass[aiRanked[i]] = iClass;
    iPlace += rcPairs.group(aiRanked[i]).iCount;
  }
  return true;
}
} // namespace

bool orderByRatio(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                  Int iRowItems, OpenItem* pcOrder, size_t& ruiMissingBytes)
{
  PairGroups cPairs;
  if (!cPairs.init(iRowItems / PAIR_SHARE, ruiMissingBytes))
  {
    return false;
  }
  for (Int k = 0; k < iNumber; k++)
  {
    if (isRowItem(piWeight[k], piPrice[k], iCapacity) && cPairs.add(piWeight[k], piPrice[k]) < 0)
    {
      sortItems(iNumber, piWeight, piPrice, iCapacity, pcOrder);
      return true;
    }
  }
  std::unique_ptr<Int[]> aiClass(allocateWorkArray<Int>(cPairs.groups(), ruiMissingBytes));
  std::unique_ptr<Int[]> aiNext(allocateWorkArray<Int>(cPairs.groups(), ruiMissingBytes));
  if (!aiClass || !aiNext || !rankPairs(cPairs, aiClass.get(), aiNext.get(), ruiMissingBytes))
  {
    return false;
  }
  // Items in item order, each at the next place of its class: equal ratios
  // stay in item order.
  for (Int k = 0; k < iNumber; k++)
  {
    if (isRowItem(piWeight[k], piPrice[k], iCapacity))
    {
      const Int iClass = aiClass[cPairs.find(piWeight[k], piPrice[k])];
      pcOrder[aiNext[iClass]++] = {piWeight[k], piPrice[k], k};
    }
  }
  return true;
}
