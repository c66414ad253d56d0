#include "KnapsackRow.h"

#include <cstring>

void updateRowPortable(Int* piRow, size_t uiCells, Int iWeight, Int iPrice, UChar* pucBits)
{
  const size_t uiWeight = static_cast<size_t>(iWeight);
  if (pucBits != nullptr)
  {
    memset(pucBits, 0, uiCells / 8);
  }
  // Downwards, so that piRow[c - w] still holds the later items' value.
  for (size_t c = uiCells; c-- > uiWeight;)
  {
    const Int iTaken = piRow[c - uiWeight] + iPrice;
    if (iTaken > piRow[c])
    {
      piRow[c] = iTaken;
      if (pucBits != nullptr)
      {
        pucBits[c >> 3] |= static_cast<UChar>(1u << (c & 7));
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
