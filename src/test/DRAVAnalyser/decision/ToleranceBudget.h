#ifndef DRAV_DECISION_TOLERANCEBUDGET_H
#define DRAV_DECISION_TOLERANCEBUDGET_H

#include "Types.h"

// ratio × anchor bits + 0.5 before truncation, from the anchor rounded to
// single precision. The debug build multiplies without rounding the product;
// the release build rounds it to single precision first, so the two can
// differ by one bit after truncation.
double toleranceBudget(float fTolerableRatio, Int iAnchorBits);

#endif
