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
  // Summed in 64 bits, then checked: the sums are printed as 32-bit values.
  long long allSums[2] = {0, 0};
  CarryStop cStop;
  xSumAndCarry(iLayer, false, allSums, cStop);
  RETURN_IF_NOT_OK(xCheckBitSum(allSums[0], iLayer, "the bits with MA add up to"));
  RETURN_IF_NOT_OK(xCheckBitSum(allSums[1], iLayer, "the bits without MA add up to"));
  riBitsWithMA = static_cast<Int>(allSums[0]);
  riBitsWithoutMA = static_cast<Int>(allSums[1]);
  return Err::m_nOK;
}

ErrVal DRAVAnalyser::xPrintLayer(int iLayer)
{
  CHECK_TRUE(m_pcDRAVParameters != nullptr);
  RETURN_IF_FALSE(iLayer != 0);
  CHECK_TRUE(m_aiTotalBits != nullptr);
  CHECK_TRUE(m_aaaiFrameBits != nullptr);
  CHECK_TRUE(m_aaiDRAVDecision != nullptr);
  long long allSums[2] = {0, 0};
  CarryStop cStop;
  xSumAndCarry(iLayer, false, allSums, cStop);
  return xPrintSums(iLayer, allSums[0], allSums[1]);
}

ErrVal DRAVAnalyser::xPrintSums(int iLayer, long long llBitsWithMA, long long llBitsWithoutMA)
{
  CHECK_OK(m_cFault.tell(xCheckBitSum(llBitsWithMA, iLayer, "the bits with MA add up to")));
  CHECK_OK(m_cFault.tell(xCheckBitSum(llBitsWithoutMA, iLayer, "the bits without MA add up to")));
  const Int iBitsWithMA = static_cast<Int>(llBitsWithMA);
  const Int iBitsWithoutMA = static_cast<Int>(llBitsWithoutMA);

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
