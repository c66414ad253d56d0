#ifndef DRAV_LIMITS_H
#define DRAV_LIMITS_H

#include "AnalyserLibrary.h"
#include "Types.h"

// Bounds of a run that keep every table and every sum inside what the
// machine and 32-bit arithmetic can hold.
const UInt MAX_LAYER_NUM = 6;
// MAX_FRAME_NUM, which the companions need too, is in AnalyserLibrary.h.
const UInt MAX_NAME_LENGTH = 1023;

// Whether a value, truncated toward zero, is an Int: the one test for 64-bit
// sums and for the double budget. Both bounds are doubles, and converting a
// whole number to double keeps its order, so the test is exact for every
// long long too; a NaN does not fit.
inline bool fitsInt(double dValue)
{
  return dValue > -2147483649.0 && dValue < 2147483648.0;
}

// Whether a whole number keeps its 32 bits as an Int or as a UInt.
inline bool fitsIntOrUInt(long long llValue)
{
  return fitsInt(static_cast<double>(llValue)) || (llValue >= 0 && llValue <= 4294967295LL);
}

#endif
