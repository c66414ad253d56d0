#ifndef DRAV_REFERENCE_KNAPSACKINSTANCE_H
#define DRAV_REFERENCE_KNAPSACKINSTANCE_H

#include <cstdint>
#include <vector>

namespace reference
{
// A 0/1 knapsack as the solver gets it: each item's weight and price, in
// item order, and the capacity. The one instance type of the tests, the
// fuzz targets, the benchmarks and the model of a layer's decision.
struct Instance
{
  std::vector<int32_t> aiWeight;
  std::vector<int32_t> aiPrice;
  int32_t              iCapacity = 0;
};
} // namespace reference

#endif
