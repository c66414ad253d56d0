#ifndef DRAV_ROWUPDATEONSIMDE_H
#define DRAV_ROWUPDATEONSIMDE_H

// The emulated build of the x86 row updates, included ahead of their two
// files (-include): SIMDe's portable vectors under the intrinsics' own names
// (SIMDE_NO_NATIVE keeps every instruction out), no target attributes, and
// the functions' emulated names, which RowUpdateTarget.h then keeps.
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

#include "RowUpdateEmulated.h"

typedef simde__mmask16 __mmask16;

#define DRAV_TARGET_AVX2
#define DRAV_TARGET_AVX512
#define DRAV_UPDATE_ROW_AVX2 updateRowAvx2Emulated
#define DRAV_UPDATE_ROW_AVX512 updateRowAvx512Emulated

#endif
