// What reading, deciding and reporting a layer share: its frame step and the
// test that a budget or a sum stays an Int.
#include "DRAVAnalyser.h"
#include "IntRange.h"

namespace
{
// pcWhat names the value with its verb: "tolerance budget is", "bit sums are".
ErrVal checkFitsInt(double dValue, const char* pcWhat, int iLayer)
{
  if (!fitsInt(dValue))
  {
    printf("\n Error : The %s out of range on layer %d\n", pcWhat, iLayer);
    CHECK_TRUE(false);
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
  return checkFitsInt(dBudget, "tolerance budget is", iLayer);
}

ErrVal DRAVAnalyser::xCheckBitSum(long long llSum, int iLayer)
{
  return checkFitsInt(static_cast<double>(llSum), "bit sums are", iLayer);
}
