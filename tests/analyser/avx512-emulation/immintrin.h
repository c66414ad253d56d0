// Stands in for the compiler's <immintrin.h> when the AVX-512 row update is
// built for the emulated test: the same intrinsics on SIMDe's portable
// vectors, which run on any processor.
#ifndef DRAV_EMULATED_IMMINTRIN_H
#define DRAV_EMULATED_IMMINTRIN_H

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

typedef simde__mmask16 __mmask16;

#endif
