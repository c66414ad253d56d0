// The report of a decided layer on standard output.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Checks.h"
#include "DRAVAnalyser.h"
#include "Diagnostics.h"

float reportPercent(Int iBits, Int iAnchorBits)
{
  // 0 bits over an anchor of 0 is a NaN whose sign the processor chooses
  // (negative on x86-64, positive on 64-bit ARM); it prints as "-nan" everywhere.
  const float fHundred = 100.0f;
  const float fRatio = static_cast<float>(iBits) * fHundred / static_cast<float>(iAnchorBits);
  return std::isnan(fRatio) ? std::copysign(fRatio, -1.0f) : fRatio;
}

ErrVal DRAVAnalyser::xSumLayer(int iLayer, Int& riBitsWithMA, Int& riBitsWithoutMA)
{
  const UInt uiFrameNum = m_pcDRAVParameters->getFrameNum();
  const Int  iLowStep = xFrameStep(iLayer - 1);
  const Int  iHighStep = xFrameStep(iLayer);
  // Summed in 64 bits, then checked: the sums are printed as 32-bit values.
  long long    llBitsWithMA = 0;
  long long    llBitsWithoutMA = 0;
  SharedFrames cShared(iLowStep);
  Int* const   piPairs = xPairs(iLayer);
  Int* const   piLowerPairs = xPairs(iLayer - 1);
  for (UInt i = 0; i < uiFrameNum; i += iHighStep)
  {
    const PictureBits cBits = pictureBits(cShared.isShared(i), m_aaiDRAVDecision[iLayer][i] == 1,
                                          xPairAt(piPairs, i), xPairAt(piLowerPairs, i));
    llBitsWithMA += cBits.llWithMA;
    llBitsWithoutMA += cBits.llWithoutMA;
  }
  RETURN_IF_NOT_OK(xCheckBitSum(llBitsWithMA, iLayer, "the bits with MA add up to"));
  RETURN_IF_NOT_OK(xCheckBitSum(llBitsWithoutMA, iLayer, "the bits without MA add up to"));
  riBitsWithMA = static_cast<Int>(llBitsWithMA);
  riBitsWithoutMA = static_cast<Int>(llBitsWithoutMA);
  return Err::m_nOK;
}

ErrVal DRAVAnalyser::xPrintLayer(int iLayer)
{
  CHECK_TRUE(m_pcDRAVParameters != nullptr);
  RETURN_IF_FALSE(iLayer != 0);
  CHECK_TRUE(m_aiTotalBits != nullptr);
  CHECK_TRUE(m_aaaiFrameBits != nullptr);
  CHECK_TRUE(m_aaiDRAVDecision != nullptr);

  Int iBitsWithMA = 0;
  Int iBitsWithoutMA = 0;
  CHECK_OK(m_cFault.tell(xSumLayer(iLayer, iBitsWithMA, iBitsWithoutMA)));

  // The percentages are single-precision expressions in both builds.
  const float fRequired = m_pcDRAVParameters->getLayerParameter(iLayer)->m_fTolerableRatio * 100.0f;
  const Int   iAnchorBits = m_aiTotalBits[iLayer];

  printf("\n");
  printf("############################################################");
  printf("\n Layer : %d\n", iLayer);
  printf(" Anchor bits : %d\n", iAnchorBits);
  printf(" Tolerated loss as requiring : %.2f%%\n", fRequired);
  printf(" Theoretical bits with MA : %d\n", iBitsWithMA);
  printf(" Ratio (theoretical bits with MA/anchor bits) : %.2f%%\n",
         reportPercent(iBitsWithMA, iAnchorBits));
  printf(" Theoretical bits without MA : %d\n", iBitsWithoutMA);
  printf(" Ratio (theoretical bits without MA/anchor bits) : %.2f%%\n",
         reportPercent(iBitsWithoutMA, iAnchorBits));
  // A report that never reached standard output (a full disk, a closed
  // stream) is lost, not done; every write has failed alike, the last too.
  const int iErrno = errno;
  if (ferror(stdout))
  {
    reportDetail("cannot write the report of layer %d on standard output: %s", iLayer,
                 strerror(iErrno));
  }
  CHECK_TRUE(!ferror(stdout));
  return Err::m_nOK;
}
