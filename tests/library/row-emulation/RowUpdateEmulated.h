#ifndef DRAV_ROWUPDATEEMULATED_H
#define DRAV_ROWUPDATEEMULATED_H

#include <cstddef>

#include "Types.h"

// The AVX2 and AVX-512 row updates built from their own sources on SIMDe's
// portable vectors: the same contract as updateRowPortable, on any processor.
void updateRowAvx2Emulated(Int* piRow, size_t uiBegin, size_t uiEnd, Int iWeight, Int iPrice,
                           UChar* pucBits);
void updateRowAvx512Emulated(Int* piRow, size_t uiBegin, size_t uiEnd, Int iWeight, Int iPrice,
                             UChar* pucBits);

#endif
