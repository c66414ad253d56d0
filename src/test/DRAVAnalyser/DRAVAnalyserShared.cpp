// What reading, deciding and reporting a layer share: its frame step and the
// test that a budget or a sum stays an Int.
#include <cmath>
#include <cstdio>
#include <string>

#include "Checks.h"
#include "DRAVAnalyser.h"
#include "Diagnostics.h"
#include "IntRange.h"

namespace
{
// The budget's ratio × anchor bits before the rounding adds 0.5; a NaN
// without the sign the processor gives it.
std::string productText(double dBudget)
{
  if (std::isnan(dBudget))
  {
    return "nan";
  }
  char acText[64];
  snprintf(acText, sizeof(acText), "%.0f", dBudget - 0.5);
  return acText;
}
} // namespace

UInt DRAVAnalyser::xFrameStep(int iLayer)
{
  const UInt uiStep =
      m_pcDRAVParameters->getInFps() / m_pcDRAVParameters->getLayerParameter(iLayer)->m_uiFps;
  // The checks of the settings make every rate divide the input rate.
  ASSERT_TRUE(uiStep >= 1);
  return uiStep;
}

ErrVal DRAVAnalyser::xCheckBudget(double dBudget, int iLayer)
{
  if (fitsInt(dBudget))
  {
    return Err::m_nOK;
  }
  const PLAYERPARAMETERS pcLayer = m_pcDRAVParameters->getLayerParameter(iLayer);
  reportDetail(
      "%s: tolerable ratio %s of layer %d times its anchor bits %d gives a budget of %s, outside "
      "the 32-bit range",
      m_pcDRAVParameters->whereInConfig(pcLayer->m_acValues[RATIO_VALUE].m_uiLine).c_str(),
      ratioText(pcLayer->m_fTolerableRatio).c_str(), iLayer, m_aiTotalBits[iLayer],
      productText(dBudget).c_str());
  return xRefuseOutOfRange("tolerance budget is", iLayer);
}

ErrVal DRAVAnalyser::xCheckBitSum(long long llSum, int iLayer, const char* pcWhat, Int iFrame)
{
  if (fitsInt(static_cast<double>(llSum)))
  {
    return Err::m_nOK;
  }
  const std::string strAt = iFrame < 0 ? "" : ", frame index " + std::to_string(iFrame);
  reportDetail("layer %d%s: %s %lld, outside the 32-bit range", iLayer, strAt.c_str(), pcWhat,
               llSum);
  return xRefuseOutOfRange("bit sums are", iLayer);
}

ErrVal DRAVAnalyser::xRefuseOutOfRange(const char* pcWhat, int iLayer)
{
  return m_cFault.set(CAUSE_REFUSED, std::string("\n Error : The ") + pcWhat +
                                         " out of range on layer " + std::to_string(iLayer) + "\n");
}
