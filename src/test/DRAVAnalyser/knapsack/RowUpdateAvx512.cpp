// The row update with AVX-512, 16 capacities a vector; built on x86-64 only.
// It follows the AVX2 one step for step.
#include "RowUpdate.h"

#include <algorithm>
#include <cstring>
#include <immintrin.h>

namespace
{
// N blocks of 16 capacities a step, from the top down: all loads come before
// the stores, so that a weight below 16 N still reads the later items' values;
// reading c - w lower down is safe since the walk goes downwards. The 2 N
// bytes of bits go out in one store, cell c's at byte (c - uiBitBase) / 8.
template <bool bBits, int N>
__attribute__((target("avx512f"))) inline size_t xSteps(Int* piRow, size_t uiFrom, size_t c,
                                                        size_t uiWeight, Int iPrice, UChar* pucBits,
                                                        size_t uiBitBase)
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
      // The larger of the two, picked by the mask the bits need anyway.
      const __mmask16 uiTaken = _mm512_cmpgt_epi32_mask(avTaken[i], avLeft[i]);
      _mm512_storeu_si512(piCell + 16 * i, _mm512_mask_mov_epi32(avLeft[i], uiTaken, avTaken[i]));
      if (bBits)
      {
        uiMask |= static_cast<unsigned long long>(uiTaken) << (16 * i);
      }
    }
    if (bBits)
    {
      memcpy(pucBits + (c - uiBitBase) / 8, &uiMask, 2 * N); // little-endian: lowest cells first
    }
  }
  return c;
}

template <bool bBits>
__attribute__((target("avx512f"))) inline size_t
xUpdateWhole(Int* piRow, size_t uiFrom, size_t uiEnd, size_t uiWeight, Int iPrice, UChar* pucBits,
             size_t uiBitBase)
{
  size_t c = xSteps<bBits, 4>(piRow, uiFrom, uiEnd, uiWeight, iPrice, pucBits, uiBitBase);
  return xSteps<bBits, 1>(piRow, uiFrom, c, uiWeight, iPrice, pucBits, uiBitBase);
}
} // namespace

// As the AVX2 update, but a row ending off a multiple of 16 has its top 8
// capacities done one by one first, so that the vector stores start on a
// multiple of 16 cells: on a row that starts on a cache line they then never
// straddle two. Below the whole vectors, again one by one.
__attribute__((target("avx512f"))) void updateRowAvx512(Int* piRow, size_t uiBegin, size_t uiEnd,
                                                        Int iWeight, Int iPrice, UChar* pucBits)
{
  const size_t uiWeight = static_cast<size_t>(iWeight);
  const size_t uiWhole = std::min(uiEnd, std::max(uiBegin, (uiWeight + 7) / 8 * 8));
  const size_t uiTop = std::max(uiWhole, uiEnd / 16 * 16);
  UChar*       pucTopBits = pucBits != nullptr ? pucBits + (uiTop - uiBegin) / 8 : nullptr;
  updateRowPortable(piRow, uiTop, uiEnd, iWeight, iPrice, pucTopBits);
  size_t c = uiTop;
  if (pucBits != nullptr)
  {
    c = xUpdateWhole<true>(piRow, uiWhole, uiTop, uiWeight, iPrice, pucBits, uiBegin);
  }
  else
  {
    c = xUpdateWhole<false>(piRow, uiWhole, uiTop, uiWeight, iPrice, nullptr, uiBegin);
  }
  updateRowPortable(piRow, uiBegin, c, iWeight, iPrice, pucBits);
}
