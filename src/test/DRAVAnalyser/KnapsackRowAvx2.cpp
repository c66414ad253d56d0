#include "KnapsackRow.h"

#include <algorithm>
#include <cstring>
#include <immintrin.h>

namespace
{
// Capacities c and c + 8 .. c + 15 are updated together: all four loads come
// before both stores, so a weight below 16 still reads the later items'
// values; reading c - w lower down is safe since the walk goes downwards.
template <bool bBits>
__attribute__((target("avx2"))) void xUpdatePairs(Int* piRow, size_t uiFrom, size_t uiEnd,
                                                  size_t uiWeight, Int iPrice, UChar* pucBits)
{
  const __m256i vPrice = _mm256_set1_epi32(iPrice);
  for (size_t c = uiEnd; c >= uiFrom + 16;)
  {
    c -= 16;
    Int*          piCell = piRow + c;
    const __m256i vLeftLow = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piCell));
    const __m256i vLeftHigh = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piCell + 8));
    const __m256i vTakenLow = _mm256_add_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piCell - uiWeight)), vPrice);
    const __m256i vTakenHigh = _mm256_add_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piCell + 8 - uiWeight)), vPrice);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(piCell), _mm256_max_epi32(vLeftLow, vTakenLow));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(piCell + 8),
                        _mm256_max_epi32(vLeftHigh, vTakenHigh));
    if (bBits)
    {
      const UInt uiLow = static_cast<UInt>(
          _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(vTakenLow, vLeftLow))));
      const UInt uiHigh = static_cast<UInt>(
          _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(vTakenHigh, vLeftHigh))));
      pucBits[(c - uiFrom) / 8] = static_cast<UChar>(uiLow);
      pucBits[(c - uiFrom) / 8 + 1] = static_cast<UChar>(uiHigh);
    }
  }
}
} // namespace

// Whole blocks of 8 capacities at or above the weight go sixteen and then
// eight at a time, from the top down; the capacities between the weight and
// the first such block one by one; those below the weight stay.
__attribute__((target("avx2"))) void updateRowAvx2(Int* piRow, size_t uiBegin, size_t uiEnd,
                                                   Int iWeight, Int iPrice, UChar* pucBits)
{
  const size_t uiWeight = static_cast<size_t>(iWeight);
  const size_t uiWhole = std::min(uiEnd, std::max(uiBegin, (uiWeight + 7) / 8 * 8));
  const size_t uiPaired = uiEnd - (uiEnd - uiWhole) / 16 * 16;
  if (pucBits != nullptr)
  {
    memset(pucBits, 0, (uiPaired - uiBegin) / 8);
    xUpdatePairs<true>(piRow, uiPaired, uiEnd, uiWeight, iPrice,
                       pucBits + (uiPaired - uiBegin) / 8);
  }
  else
  {
    xUpdatePairs<false>(piRow, uiPaired, uiEnd, uiWeight, iPrice, nullptr);
  }
  if (uiPaired > uiWhole)
  {
    Int*          piCell = piRow + uiWhole;
    const __m256i vLeft = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piCell));
    const __m256i vTaken =
        _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(piCell - uiWeight)),
                         _mm256_set1_epi32(iPrice));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(piCell), _mm256_max_epi32(vLeft, vTaken));
    if (pucBits != nullptr)
    {
      pucBits[(uiWhole - uiBegin) / 8] = static_cast<UChar>(
          _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(vTaken, vLeft))));
    }
  }
  for (size_t c = uiWhole; c-- > std::max(uiBegin, uiWeight);)
  {
    const Int iTaken =
        static_cast<Int>(static_cast<UInt>(piRow[c - uiWeight]) + static_cast<UInt>(iPrice));
    if (iTaken > piRow[c])
    {
      piRow[c] = iTaken;
      if (pucBits != nullptr)
      {
        pucBits[(c - uiBegin) >> 3] |= static_cast<UChar>(1u << (c & 7));
      }
    }
  }
}
