#ifndef DRAV_REFERENCE_EXHAUSTIVEKNAPSACK_H
#define DRAV_REFERENCE_EXHAUSTIVEKNAPSACK_H

// The knapsack by trying every subset, for a few items (up to about 20):
// the second reference beside the full table, written from the rule itself
// rather than from the table's steps.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "KnapsackInstance.h"

namespace reference
{
// The total price of every subset, indexed by subset (bit k for item k),
// -1 for a subset heavier than the capacity.
inline std::vector<long long> subsetPrices(const Instance& rcInstance)
{
  const size_t           uiNumber = rcInstance.aiWeight.size();
  std::vector<long long> allPrice(size_t(1) << uiNumber, 0);
  for (size_t uiSet = 0; uiSet < allPrice.size(); uiSet++)
  {
    long long llWeight = 0;
    for (size_t k = 0; k < uiNumber; k++)
    {
      llWeight += (uiSet >> k & 1) ? rcInstance.aiWeight[k] : 0;
      allPrice[uiSet] += (uiSet >> k & 1) ? rcInstance.aiPrice[k] : 0;
    }
    allPrice[uiSet] = llWeight <= rcInstance.iCapacity ? allPrice[uiSet] : -1;
  }
  return allPrice;
}

// The best total price of a subset within the capacity.
inline long long bestPrice(const std::vector<long long>& rallPrice)
{
  return *std::max_element(rallPrice.begin(), rallPrice.end());
}

// The tie rule among the best subsets: read from item 0 on, an item is left
// out whenever a best subset that agrees with the choices made so far can
// do without it, so ties go to the later items.
inline std::vector<int32_t> exhaustiveKnapsack(const Instance& rcInstance)
{
  const std::vector<long long> allPrice = subsetPrices(rcInstance);
  const long long              llBest = bestPrice(allPrice);
  const size_t                 uiNumber = rcInstance.aiWeight.size();
  std::vector<int32_t>         aiDecision(uiNumber, 0);
  size_t                       uiChosen = 0; // the choices so far, as a subset
  for (size_t k = 0; k < uiNumber; k++)
  {
    const size_t uiBefore = (size_t(1) << k) - 1;
    bool         bCanLeaveOut = false;
    for (size_t uiSet = 0; uiSet < allPrice.size() && !bCanLeaveOut; uiSet++)
    {
      bCanLeaveOut =
          allPrice[uiSet] == llBest && (uiSet & uiBefore) == uiChosen && !((uiSet >> k) & 1);
    }
    aiDecision[k] = bCanLeaveOut ? 0 : 1;
    uiChosen |= bCanLeaveOut ? 0 : size_t(1) << k;
  }
  return aiDecision;
}
} // namespace reference

#endif
