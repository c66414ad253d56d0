#ifndef DRAV_BENCH_BENCHINSTANCE_H
#define DRAV_BENCH_BENCHINSTANCE_H

#include <algorithm>
#include <random>
#include <vector>

#include "KnapsackInstance.h"
#include "Types.h"

using reference::Instance;

// Weights averaging dLoad x capacity / items, so that dLoad is the items'
// weight over the capacity (3 in the generated analyser inputs), and prices
// of the same order; seeded by the sizes, so every run solves the same.
inline Instance makeBenchInstance(Int iNumber, Int iCapacity, double dLoad)
{
  std::mt19937 cGenerator(static_cast<unsigned>(iNumber) * 31u + static_cast<unsigned>(iCapacity));
  const Int    iMaxWeight = std::max(1, static_cast<Int>(2.0 * dLoad * iCapacity / iNumber));
  std::uniform_int_distribution<Int> cWeight(1, iMaxWeight);
  std::uniform_int_distribution<Int> cPrice(1, 4 * iMaxWeight);
  Instance                           cInstance{{}, {}, iCapacity};
  for (Int k = 0; k < iNumber; k++)
  {
    cInstance.aiWeight.push_back(cWeight(cGenerator));
    cInstance.aiPrice.push_back(cPrice(cGenerator));
  }
  return cInstance;
}

#endif
