#include "KnapsackRow.h"

#include <cstring>
#include <immintrin.h>

// Eight capacities a step: blocks [8j, 8j+8) from the top down, each block
// loaded whole before it is stored, so that a weight below 8 still reads the
// later items' values; the capacities between the weight and the first
// whole block above it go one by one.
__attribute__((target("avx2"))) void updateRowAvx2(Int* piRow, size_t uiCells, Int iWeight,
                                                   Int iPrice, UChar* pucBits)
{
  const size_t uiWeight = static_cast<size_t>(iWeight);
  if (uiWeight >= uiCells)
  {
    if (pucBits != nullptr)
    {
      memset(pucBits, 0, uiCells / 8);
    }
    return;
  }
  const size_t  uiFirstBlock = (uiWeight + 7) / 8;
  const __m256i vPrice = _mm256_set1_epi32(iPrice);
  for (size_t j = uiCells / 8; j-- > uiFirstBlock;)
  {
    Int*          piCell = piRow + 8 * j;
    const __m256i vLeft = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piCell));
    const __m256i vTaken = _mm256_add_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piCell - uiWeight)), vPrice);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(piCell), _mm256_max_epi32(vLeft, vTaken));
    if (pucBits != nullptr)
    {
      pucBits[j] = static_cast<UChar>(
          _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(vTaken, vLeft))));
    }
  }
  if (pucBits != nullptr)
  {
    memset(pucBits, 0, uiFirstBlock);
  }
  for (size_t c = 8 * uiFirstBlock; c-- > uiWeight;)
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
