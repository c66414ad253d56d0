#ifndef DRAV_KNAPSACK_ROWUPDATETARGET_H
#define DRAV_KNAPSACK_ROWUPDATETARGET_H

// What the x86 row updates are built for: the instruction set of each
// function, its name, and the vector intrinsics.
//
// The tests build the same two files a second time with DRAV_ROWS_EMULATED,
// on SIMDe's portable vectors, so that their logic runs on any processor:
// there the target attributes are empty and the functions have names of
// their own, next to the real ones in the same test program.
#ifdef DRAV_ROWS_EMULATED
#include "RowUpdateOnSimde.h"
#else
#include <immintrin.h>

#define DRAV_TARGET_AVX2 __attribute__((target("avx2")))
#define DRAV_TARGET_AVX512 __attribute__((target("avx512f")))
#define DRAV_UPDATE_ROW_AVX2 updateRowAvx2
#define DRAV_UPDATE_ROW_AVX512 updateRowAvx512
#endif

#endif
