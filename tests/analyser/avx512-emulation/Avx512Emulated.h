#ifndef DRAV_AVX512EMULATED_H
#define DRAV_AVX512EMULATED_H

#include <cstddef>

#include "Types.h"

// The AVX-512 row update built from its own source on emulated vectors.
void updateRowAvx512Emulated(Int* piRow, size_t uiBegin, size_t uiEnd, Int iWeight, Int iPrice,
                             UChar* pucBits);

#endif
