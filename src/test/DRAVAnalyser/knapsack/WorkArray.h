#ifndef DRAV_KNAPSACK_WORKARRAY_H
#define DRAV_KNAPSACK_WORKARRAY_H

#include <cstddef>
#include <memory>
#include <new>

// A work array of uiCount entries, or null when the memory cannot be had; the
// size asked for, in bytes, then goes to ruiMissingBytes for the caller to
// report, unless an earlier array of the same solve failed first (a step
// asks for its arrays together, then looks at them).
template <typename T>
std::unique_ptr<T[]> allocateWorkArray(size_t uiCount, size_t& ruiMissingBytes)
{
  std::unique_ptr<T[]> acArray(new (std::nothrow) T[uiCount]);
  if (!acArray && ruiMissingBytes == 0)
  {
    ruiMissingBytes = uiCount * sizeof(T);
  }
  return acArray;
}

#endif
