// The layer report: nine lines, its percentages single-precision
// expressions rounded to two decimals.
#include <cmath>
#include <cstdio>

#include "ReferenceModel.h"

namespace reference
{
namespace
{
// 0 bits over an anchor of 0 is a NaN, which the program shows as "-nan"
// on every processor.
std::string twoDecimals(float fValue)
{
  if (std::isnan(fValue))
  {
    return "-nan";
  }
  char acText[64];
  snprintf(acText, sizeof(acText), "%.2f", static_cast<double>(fValue));
  return acText;
}

// The sum converted to float, times 100.0f, divided by the anchor as a
// float: each step rounded to single precision.
float percentOf(int32_t iBits, int32_t iAnchorBits)
{
  const float fTimesHundred = static_cast<float>(iBits) * 100.0f;
  return fTimesHundred / static_cast<float>(iAnchorBits);
}
} // namespace

std::string reportText(int iLayer, int32_t iAnchorBits, float fRatio, int32_t iWithMA,
                       int32_t iWithoutMA)
{
  return "\n" + std::string(60, '#') + "\n Layer : " + std::to_string(iLayer) + "\n" +
         " Anchor bits : " + std::to_string(iAnchorBits) + "\n" +
         " Tolerated loss as requiring : " + twoDecimals(fRatio * 100.0f) + "%\n" +
         " Theoretical bits with MA : " + std::to_string(iWithMA) + "\n" +
         " Ratio (theoretical bits with MA/anchor bits) : " +
         twoDecimals(percentOf(iWithMA, iAnchorBits)) + "%\n" +
         " Theoretical bits without MA : " + std::to_string(iWithoutMA) + "\n" +
         " Ratio (theoretical bits without MA/anchor bits) : " +
         twoDecimals(percentOf(iWithoutMA, iAnchorBits)) + "%\n";
}
} // namespace reference
