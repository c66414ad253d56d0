/*
 * Finds the band of cells each state must keep in two passes: a backward one sums later weights
 * into iTop, then a forward one sums earlier weights and reads iTop to place the band.
 */
#include "KnapsackReach.h"

#include <algorithm>

bool isUsedItem(Int iWeight, Int iPrice, Int iCapacity)
{
  return iPrice > 0 && iWeight <= iCapacity;
}

void findReach(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
               KnapsackReach* pcReach)
{
  long long iLater = 0; // weights of the items from k on
  for (Int k = iNumber; k >= 0; k--)
  {
    if (k < iNumber && isUsedItem(piWeight[k], piPrice[k], iCapacity))
    {
      iLater += piWeight[k];
    }
    pcReach[k].iTop = static_cast<Int>(std::min<long long>(iCapacity, iLater));
  }
  long long iEarlier = 0; // weights of the items before k
  for (Int k = 0; k <= iNumber; k++)
  {
    const long long iLowest = std::max<long long>(0, iCapacity - iEarlier);
    // Clamping to iTop keeps the band non-empty: with capacity 20 and weights 3 and 5, state 0 has
    // iTop 8, so its cells are 8 to 15.
    const size_t    uiLowest = static_cast<size_t>(std::min<long long>(iLowest, pcReach[k].iTop));
    pcReach[k].uiBegin = uiLowest / 8 * 8;
    pcReach[k].uiEnd = static_cast<size_t>(pcReach[k].iTop) / 8 * 8 + 8;
    if (k < iNumber && isUsedItem(piWeight[k], piPrice[k], iCapacity))
    {
      iEarlier += piWeight[k];
    }
  }
}
