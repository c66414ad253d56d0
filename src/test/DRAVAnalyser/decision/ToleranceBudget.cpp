/*
 * Scales the anchor bits by the ratio; the added half makes truncation round to nearest.
 */
#include "ToleranceBudget.h"

double toleranceBudget(float fTolerableRatio, Int iAnchorBits)
{
  // 16777217 becomes 16777216 here.
  const float fAnchorBits = static_cast<float>(iAnchorBits);
#ifdef NDEBUG
  const float fProduct = fTolerableRatio * fAnchorBits;
  return static_cast<double>(fProduct) + 0.5;
#else
  return static_cast<double>(fTolerableRatio) * static_cast<double>(fAnchorBits) + 0.5;
#endif
}
