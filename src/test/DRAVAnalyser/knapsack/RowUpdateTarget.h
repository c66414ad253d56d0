#ifndef DRAV_KNAPSACK_ROWUPDATETARGET_H
#define DRAV_KNAPSACK_ROWUPDATETARGET_H

// What the x86 row updates are built for: the instruction set of each
// function, its name, and the vector intrinsics.
//
// A build that brings its own (DRAV_ROWS_EMULATED: the tests build the same
// two files a second time on portable vectors, with empty target attributes
// and functions of names of their own) defines all of them before this
// header, which keeps them.
#ifndef DRAV_ROWS_EMULATED
#include <immintrin.h>

#define DRAV_TARGET_AVX2 __attribute__((target("avx2")))
#define DRAV_TARGET_AVX512 __attribute__((target("avx512f")))
#define DRAV_UPDATE_ROW_AVX2 updateRowAvx2
#define DRAV_UPDATE_ROW_AVX512 updateRowAvx512
#endif

#endif
