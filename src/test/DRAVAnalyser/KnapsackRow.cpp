/*
 * Applies one item to the value row in place, optionally recording decisions, and picks the widest
 * implementation the processor supports at run time.
 */
#include "KnapsackRow.h"

#include <algorithm>
#include <cstring>

void updateRowPortable(Int* piRow, size_t uiBegin, size_t uiEnd, Int iWeight, Int iPrice,
                       UChar* pucBits)
{
  const size_t uiWeight = static_cast<size_t>(iWeight);
  if (pucBits != nullptr)
  {
    // The loop only sets bits, so old ones must go first.
    memset(pucBits, 0, (uiEnd - uiBegin) / 8);
  }
  // Downwards, so that piRow[c - w] still holds the later items' value.
  for (size_t c = uiEnd; c-- > std::max(uiBegin, uiWeight);)
  {
    const Int iTaken =
        static_cast<Int>(static_cast<UInt>(piRow[c - uiWeight]) + static_cast<UInt>(iPrice));
    // A tie leaves the item out and its bit clear.
    if (iTaken > piRow[c])
    {
      piRow[c] = iTaken;
      if (pucBits != nullptr)
      {
        // c & 7 is the right bit because uiBegin is a multiple of 8.
        pucBits[(c - uiBegin) >> 3] |= static_cast<UChar>(1u << (c & 7));
      }
    }
  }
}

RowUpdate selectRowUpdate()
{
#ifdef DRAV_HAVE_AVX2_ROW
  if (__builtin_cpu_supports("avx2"))
  {
    return updateRowAvx2;
  }
#endif
  return updateRowPortable;
}
