// What reading, deciding and reporting a layer share: its frame step and the
// test that a budget or a sum stays an Int.
#include <string>

#include "DRAVAnalyser.h"
#include "IntRange.h"

namespace
{
// pcWhat names the value with its verb: "tolerance budget is", "bit sums are".
ErrVal checkFitsInt(Fault& rcFault, double dValue, const char* pcWhat, int iLayer)
{
  if (!fitsInt(dValue))
  {
    return rcFault.set(CAUSE_REFUSED, std::string("\n Error : The ") + pcWhat +
                                          " out of range on layer " + std::to_string(iLayer) +
                                          "\n");
  }
  return Err::m_nOK;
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
  return checkFitsInt(m_cFault, dBudget, "tolerance budget is", iLayer);
}

ErrVal DRAVAnalyser::xCheckBitSum(long long llSum, int iLayer)
{
  return checkFitsInt(m_cFault, static_cast<double>(llSum), "bit sums are", iLayer);
}
