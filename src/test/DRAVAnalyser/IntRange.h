#ifndef DRAV_INTRANGE_H
#define DRAV_INTRANGE_H

#include "Types.h"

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
