#include "ToleranceBudget.h"

double toleranceBudget(float fTolerableRatio, Int iAnchorBits)
{
  const float fAnchorBits = static_cast<float>(iAnchorBits);
#ifdef NDEBUG
  const float fProduct = fTolerableRatio * fAnchorBits;
  return static_cast<double>(fProduct) + 0.5;
#else
  return static_cast<double>(fTolerableRatio) * static_cast<double>(fAnchorBits) + 0.5;
#endif
}

bool budgetFitsInt(double dBudget)
{
  // Truncation toward zero keeps everything above -2^31 - 1 and below 2^31;
  // a NaN fails both comparisons.
  return dBudget > -2147483649.0 && dBudget < 2147483648.0;
}
