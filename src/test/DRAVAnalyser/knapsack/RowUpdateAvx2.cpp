// The row update with AVX2, 8 capacities a vector; built on x86-64, and for
// the tests once more on emulated vectors (RowUpdateTarget.h).
#include "RowUpdate.h"
#include "RowUpdateTarget.h"

#include <algorithm>
#include <cstring>

namespace
{
// N blocks of 8 capacities a step, from the top down: all loads come before
// the stores, so that a weight below 8 N still reads the later items' values;
// reading c - w lower down is safe since the walk goes downwards. The N bytes
// of bits go out in one store, cell c's at byte (c - uiBitBase) / 8.
template <bool bBits, int N>
DRAV_TARGET_AVX2 inline size_t xSteps(Int* piRow, size_t uiFrom, size_t c, size_t uiWeight,
                                      Int iPrice, UChar* pucBits, size_t uiBitBase)
{
  const __m256i vPrice = _mm256_set1_epi32(iPrice);
  while (c >= uiFrom + 8 * N)
  {
    c -= 8 * N;
    Int*    piCell = piRow + c;
    __m256i avLeft[N];
    __m256i avTaken[N];
    for (int i = 0; i < N; i++)
    {
      avLeft[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piCell + 8 * i));
      avTaken[i] = _mm256_add_epi32(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piCell + 8 * i - uiWeight)), vPrice);
    }
    UInt uiMask = 0;
    for (int i = 0; i < N; i++)
    {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(piCell + 8 * i),
                          _mm256_max_epi32(avLeft[i], avTaken[i]));
      if (bBits)
      {
        uiMask |= static_cast<UInt>(_mm256_movemask_ps(
                      _mm256_castsi256_ps(_mm256_cmpgt_epi32(avTaken[i], avLeft[i]))))
                  << (8 * i);
      }
    }
    if (bBits)
    {
      memcpy(pucBits + (c - uiBitBase) / 8, &uiMask, N); // little-endian: lowest cells first
    }
  }
  return c;
}

template <bool bBits>
DRAV_TARGET_AVX2 inline void xUpdateWhole(Int* piRow, size_t uiFrom, size_t uiEnd, size_t uiWeight,
                                          Int iPrice, UChar* pucBits, size_t uiBitBase)
{
  size_t c = xSteps<bBits, 4>(piRow, uiFrom, uiEnd, uiWeight, iPrice, pucBits, uiBitBase);
  xSteps<bBits, 1>(piRow, uiFrom, c, uiWeight, iPrice, pucBits, uiBitBase);
}
} // namespace

// Whole blocks of 8 capacities at or above the weight go 32 and then 8 at a
// time, from the top down; the capacities between the weight and the first
// such block one by one; those below the weight stay.
DRAV_TARGET_AVX2 void DRAV_UPDATE_ROW_AVX2(Int* piRow, size_t uiBegin, size_t uiEnd, Int iWeight,
                                           Int iPrice, UChar* pucBits)
{
  const size_t uiWeight = static_cast<size_t>(iWeight);
  const size_t uiWhole = std::min(uiEnd, std::max(uiBegin, (uiWeight + 7) / 8 * 8));
  if (pucBits != nullptr)
  {
    xUpdateWhole<true>(piRow, uiWhole, uiEnd, uiWeight, iPrice, pucBits, uiBegin);
  }
  else
  {
    xUpdateWhole<false>(piRow, uiWhole, uiEnd, uiWeight, iPrice, nullptr, uiBegin);
  }
  // The cells below the whole blocks, and their bytes of bits, one by one.
  updateRowPortable(piRow, uiBegin, uiWhole, iWeight, iPrice, pucBits);
}
