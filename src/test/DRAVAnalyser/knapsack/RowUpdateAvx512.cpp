// The row update with AVX-512, 16 capacities a vector; built on x86-64, and
// for the tests once more on emulated vectors (RowUpdateTarget.h).
#include "RowUpdate.h"
#include "RowUpdateTarget.h"

#include <algorithm>
#include <cstring>

namespace
{
// The larger of each pair of lanes. GCC 12 warns inside its own
// _mm512_max_epi32 of an "undefined" vector that it leaves uninitialized;
// the zero-masking form with every lane kept is the same instruction.
DRAV_TARGET_AVX512 inline __m512i xMax(__m512i vA, __m512i vB)
{
  return _mm512_maskz_max_epi32(0xFFFF, vA, vB);
}

// N blocks of 16 capacities a step, from the top down: all loads come before
// the stores, so that a weight below 16 N still reads the later items' values;
// reading c - w lower down is safe since the walk goes downwards. The 2 N
// bytes of bits go out in one store, cell c's at byte (c - uiBitBase) / 8.
// Without bits the step is a plain max: one load of each cell and of c - w.
template <bool bBits, int N>
DRAV_TARGET_AVX512 inline size_t xSteps(Int* piRow, size_t uiFrom, size_t c, size_t uiWeight,
                                        Int iPrice, UChar* pucBits, size_t uiBitBase)
{
  const __m512i vPrice = _mm512_set1_epi32(iPrice);
  while (c >= uiFrom + 16 * N)
  {
    c -= 16 * N;
    Int*    piCell = piRow + c;
    __m512i avLeft[N];
    __m512i avTaken[N];
    for (int i = 0; i < N; i++)
    {
      avLeft[i] = _mm512_loadu_si512(piCell + 16 * i);
      avTaken[i] = _mm512_add_epi32(_mm512_loadu_si512(piCell + 16 * i - uiWeight), vPrice);
    }
    unsigned long long uiMask = 0;
    for (int i = 0; i < N; i++)
    {
      _mm512_storeu_si512(piCell + 16 * i, xMax(avLeft[i], avTaken[i]));
      if (bBits)
      {
        uiMask |= static_cast<unsigned long long>(_mm512_cmpgt_epi32_mask(avTaken[i], avLeft[i]))
                  << (16 * i);
      }
    }
    if (bBits)
    {
      memcpy(pucBits + (c - uiBitBase) / 8, &uiMask, 2 * N); // little-endian: lowest cells first
    }
  }
  return c;
}

// The 8 capacities from c, with the 8-wide vectors that AVX-512 includes: a
// row that ends off a multiple of 16 has such a block at its top, and one
// that starts off it such a block at its bottom.
template <bool bBits>
DRAV_TARGET_AVX512 inline void xEight(Int* piRow, size_t c, size_t uiWeight, Int iPrice,
                                      UChar* pucBits, size_t uiBitBase)
{
  Int*          piCell = piRow + c;
  const __m256i vLeft = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piCell));
  const __m256i vTaken =
      _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(piCell - uiWeight)),
                       _mm256_set1_epi32(iPrice));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(piCell), _mm256_max_epi32(vLeft, vTaken));
  if (bBits)
  {
    pucBits[(c - uiBitBase) / 8] = static_cast<UChar>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(vTaken, vLeft))));
  }
}

// The capacities uiFrom .. uiEnd-1 (multiples of 8, all at or above the
// weight), from the top down. The 16-wide stores start on a multiple of 16
// cells, so on a row that starts on a cache line they never straddle two.
template <bool bBits>
DRAV_TARGET_AVX512 inline void xUpdateWhole(Int* piRow, size_t uiFrom, size_t uiEnd,
                                            size_t uiWeight, Int iPrice, UChar* pucBits,
                                            size_t uiBitBase)
{
  size_t c = uiEnd;
  if (c % 16 != 0 && c >= uiFrom + 8)
  {
    c -= 8;
    xEight<bBits>(piRow, c, uiWeight, iPrice, pucBits, uiBitBase);
  }
  c = xSteps<bBits, 4>(piRow, uiFrom, c, uiWeight, iPrice, pucBits, uiBitBase);
  c = xSteps<bBits, 1>(piRow, uiFrom, c, uiWeight, iPrice, pucBits, uiBitBase);
  if (c >= uiFrom + 8)
  {
    xEight<bBits>(piRow, c - 8, uiWeight, iPrice, pucBits, uiBitBase);
  }
}
} // namespace

// Every block of 8 capacities at or above the weight goes in whole vectors;
// only the capacities between the weight and the next multiple of 8, in the
// one tile that holds the weight, go one by one; those below the weight stay.
DRAV_TARGET_AVX512 void DRAV_UPDATE_ROW_AVX512(Int* piRow, size_t uiBegin, size_t uiEnd,
                                               Int iWeight, Int iPrice, UChar* pucBits)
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
  updateRowPortable(piRow, uiBegin, uiWhole, iWeight, iPrice, pucBits);
}
