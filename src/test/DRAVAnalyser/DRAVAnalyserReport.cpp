// The report of a decided layer on standard output.
#include <cmath>
#include <cstdio>

#include "DRAVAnalyser.h"

namespace
{
// 0 bits over an anchor of 0 is a NaN whose sign the processor chooses
// (negative on x86-64, positive on 64-bit ARM); it prints as "-nan" everywhere.
float ratioOf(long long llBits, float fAnchorBits)
{
  const float fRatio = static_cast<float>(llBits) * 100.0f / fAnchorBits;
  return std::isnan(fRatio) ? std::copysign(fRatio, -1.0f) : fRatio;
}
} // namespace

ErrVal DRAVAnalyser::xPrintLayer(int iLayer)
{
  CHECK_TRUE(m_pcDRAVParameters != nullptr);
  RETURN_IF_FALSE(iLayer != 0);
  CHECK_TRUE(m_aiTotalBits != nullptr);
  CHECK_TRUE(m_aaaiFrameBits != nullptr);
  CHECK_TRUE(m_aaiDRAVDecision != nullptr);

  const UInt             uiFrameNum = m_pcDRAVParameters->getFrameNum();
  const PLAYERPARAMETERS pcLayer = m_pcDRAVParameters->getLayerParameter(iLayer);
  const Int              iLowStep = xFrameStep(iLayer - 1);
  const Int              iHighStep = xFrameStep(iLayer);

  // Summed in 64 bits, then checked: the sums are printed as 32-bit values.
  long long llBitsWithMA = 0;
  long long llBitsWithoutMA = 0;
  for (UInt i = 0; i < uiFrameNum; i += iHighStep)
  {
    const Int* piPair = m_aaaiFrameBits[iLayer][i];
    const Int* piLower = m_aaaiFrameBits[iLayer - 1][i];
    if (i % iLowStep != 0)
    {
      llBitsWithMA += piPair[0];
      llBitsWithoutMA += piPair[0];
    }
    else if (m_aaiDRAVDecision[iLayer][i] == 1)
    {
      llBitsWithMA += static_cast<long long>(piPair[1]) + piLower[0];
      llBitsWithoutMA += piPair[1];
    }
    else
    {
      llBitsWithMA += static_cast<long long>(piPair[0]) + piLower[0];
      llBitsWithoutMA += static_cast<long long>(piPair[0]) + piLower[1];
    }
  }
  CHECK_OK(m_cFault.tell(xCheckBitSum(llBitsWithMA, iLayer, "the bits with MA add up to")));
  CHECK_OK(m_cFault.tell(xCheckBitSum(llBitsWithoutMA, iLayer, "the bits without MA add up to")));
  const Int iBitsWithMA = static_cast<Int>(llBitsWithMA);
  const Int iBitsWithoutMA = static_cast<Int>(llBitsWithoutMA);

  // The percentages are single-precision expressions in both builds.
  const float fHundred = 100.0f;
  const float fAnchorBits = static_cast<float>(m_aiTotalBits[iLayer]);
  const float fRequired = pcLayer->m_fTolerableRatio * fHundred;
  const float fRatioWithMA = ratioOf(iBitsWithMA, fAnchorBits);
  const float fRatioWithoutMA = ratioOf(iBitsWithoutMA, fAnchorBits);

  printf("\n");
  printf("############################################################");
  printf("\n Layer : %d\n", iLayer);
  printf(" Anchor bits : %d\n", m_aiTotalBits[iLayer]);
  printf(" Tolerated loss as requiring : %.2f%%\n", fRequired);
  printf(" Theoretical bits with MA : %d\n", iBitsWithMA);
  printf(" Ratio (theoretical bits with MA/anchor bits) : %.2f%%\n", fRatioWithMA);
  printf(" Theoretical bits without MA : %d\n", iBitsWithoutMA);
  printf(" Ratio (theoretical bits without MA/anchor bits) : %.2f%%\n", fRatioWithoutMA);
  // A report that never reached standard output (a full disk) is lost, not done.
  CHECK_TRUE(!ferror(stdout));
  return Err::m_nOK;
}
