#ifndef DRAV_KNAPSACK_WORKARRAY_H
#define DRAV_KNAPSACK_WORKARRAY_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <type_traits>

// A work array's memory comes from malloc, not from nothrow new: the C++
// runtime throws and catches inside that, and where memory is so short that
// not even the exception can be had, it ends the process instead of
// returning null. Its entries are set before they are read, as with new.
struct WorkArrayRelease
{
  void operator()(void* pArray) const { std::free(pArray); }
};
template <typename T> using WorkArray = std::unique_ptr<T[], WorkArrayRelease>;

// A work array of uiCount entries, or null when the memory cannot be had; the
// size asked for, in bytes, then goes to ruiMissingBytes for the caller to
// report, unless an earlier array of the same solve failed first (a step
// asks for its arrays together, then looks at them).
template <typename T> WorkArray<T> allocateWorkArray(size_t uiCount, size_t& ruiMissingBytes)
{
  static_assert(std::is_trivial<T>::value, "the entries need no constructor");
  const bool   bFits = uiCount <= SIZE_MAX / sizeof(T);
  WorkArray<T> acArray(bFits ? static_cast<T*>(std::malloc(uiCount > 0 ? uiCount * sizeof(T) : 1))
                             : nullptr);
  if (!acArray && ruiMissingBytes == 0)
  {
    ruiMissingBytes = uiCount * sizeof(T);
  }
  return acArray;
}

#endif
