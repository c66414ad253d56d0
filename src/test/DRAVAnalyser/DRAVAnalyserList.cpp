// The decision list of a decided layer: its text is made in memory and
// written in one go, so that a failed run never leaves a part of it.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "Checks.h"
#include "DRAVAnalyser.h"
#include "Diagnostics.h"
#include "files/FileReplacement.h"

namespace
{
UInt digitsOf(UInt uiValue)
{
  UInt uiDigits = 1;
  for (; uiValue >= 10; uiValue /= 10)
  {
    uiDigits++;
  }
  return uiDigits;
}

// The index in decimal and a line feed at pcAt; returns where the next line goes.
Char* appendLine(Char* pcAt, UInt uiIndex)
{
  const UInt uiDigits = digitsOf(uiIndex);
  for (UInt uiDigit = uiDigits; uiDigit > 0; uiDigit--)
  {
    pcAt[uiDigit - 1] = static_cast<Char>('0' + uiIndex % 10);
    uiIndex /= 10;
  }
  pcAt[uiDigits] = '\n';
  return pcAt + uiDigits + 1;
}
} // namespace

ErrVal DRAVAnalyser::xDumpLayer(int iLayer)
{
  CHECK_TRUE(m_pcDRAVParameters != nullptr);
  RETURN_IF_FALSE(iLayer != 0);

  // Only shared frame indices can drop inter-layer prediction.
  const UInt uiFrameNum = m_pcDRAVParameters->getFrameNum();
  const Int  iLowStep = xFrameStep(iLayer - 1);
  const Int* piDecision = m_aaiDRAVDecision[iLayer];

  // Sized from the lines it will hold: up to 2^24 of them, 9 bytes at most each.
  size_t uiSize = 0;
  for (UInt i = 0; i < uiFrameNum; i += iLowStep)
  {
    uiSize += piDecision[i] == 1 ? digitsOf(i) + 1 : 0;
  }
  Char* pcText = new (std::nothrow) Char[uiSize];
  if (pcText == nullptr)
  {
    reportOutOfMemory(("the decision list of layer " + std::to_string(iLayer)).c_str(), uiSize);
  }
  CHECK_TRUE(pcText != nullptr);
  Char* pcEnd = pcText;
  for (UInt i = 0; i < uiFrameNum; i += iLowStep)
  {
    pcEnd = piDecision[i] == 1 ? appendLine(pcEnd, i) : pcEnd;
  }

  const std::string& rstrList = m_pcDRAVParameters->getLayerParameter(iLayer)->m_strOutputFile;
  WriteFailure       cFailure{"", 0};
  const bool         bWritten = writeWholeFile(rstrList, pcText, uiSize, cFailure);
  delete[] pcText;
  if (!bWritten)
  {
    printf("\nCan't open output files\n");
    reportDetail("cannot %s the decision list of layer %d \"%s\": %s", cFailure.m_pcStep, iLayer,
                 rstrList.c_str(), strerror(cFailure.m_iErrno));
    return m_cFault.set(CAUSE_LIST_NOT_WRITTEN, "");
  }
  return Err::m_nOK;
}
