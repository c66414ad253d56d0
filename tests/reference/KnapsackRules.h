#ifndef DRAV_REFERENCE_KNAPSACKRULES_H
#define DRAV_REFERENCE_KNAPSACKRULES_H

// Rules of the knapsack that tell how a candidate is decided, written from
// the documentation (DRAVInspect's way column), for the tests and the fuzz
// targets that check how the solver says it decided.
#include <cstdint>
#include <string>

namespace reference
{
// The way of an item decided without the table, in the column's word:
// "price-0" where the price is 0, whatever the weight; else "too-heavy"
// where the weight is above the capacity; else "weight-0" where the weight
// is 0. "" for an item that only the knapsack's steps decide.
inline std::string wayWithoutTable(int32_t iWeight, int32_t iPrice, int32_t iCapacity)
{
  if (iPrice == 0)
  {
    return "price-0";
  }
  if (iWeight > iCapacity)
  {
    return "too-heavy";
  }
  return iWeight == 0 ? "weight-0" : "";
}
} // namespace reference

#endif
