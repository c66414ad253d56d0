// The decision list of a decided layer: its text is made in memory and
// written in one go, so that a failed run never leaves a part of it.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "Checks.h"
#include "DRAVAnalyser.h"
#include "Diagnostics.h"
#include "TableAllocation.h"
#include "files/FileReplacement.h"

namespace
{
// The bytes of the lines of the frame indices that drop inter-layer
// prediction. The number of digits grows with the index, so it is kept
// rather than worked out for each line.
size_t listSize(const UChar* pucDecision, UInt uiFrameNum, UInt uiStep)
{
  size_t uiSize = 0;
  UInt   uiDigits = 1;
  UInt   uiNextDigit = 10; // the first index with one digit more
  for (UInt i = 0; i < uiFrameNum; i += uiStep)
  {
    while (i >= uiNextDigit) // a step may pass several
    {
      uiDigits++;
      uiNextDigit *= 10;
    }
    uiSize += pucDecision[i] == 1 ? uiDigits + 1 : 0;
  }
  return uiSize;
}

// The index in decimal and a line feed at pcAt, which has room for them
// before pcLimit; returns where the next line goes.
Char* appendLine(Char* pcAt, Char* pcLimit, UInt uiIndex)
{
  Char* pcEnd = std::to_chars(pcAt, pcLimit, uiIndex).ptr;
  *pcEnd = '\n';
  return pcEnd + 1;
}
} // namespace

ErrVal DRAVAnalyser::xDumpLayer(int iLayer)
{
  CHECK_TRUE(m_pcDRAVParameters != nullptr);
  RETURN_IF_FALSE(iLayer != 0);

  // Only shared frame indices can drop inter-layer prediction.
  const UInt   uiFrameNum = m_pcDRAVParameters->getFrameNum();
  const Int    iLowStep = xFrameStep(iLayer - 1);
  const UChar* pucDecision = m_aaiDRAVDecision[iLayer];

  // Sized from the lines it will hold: up to 2^24 of them, 9 bytes at most each.
  const size_t uiSize = listSize(pucDecision, uiFrameNum, iLowStep);
  Char*        pcText = allocZeroedTable<Char>(uiSize, "the decision list", iLayer);
  CHECK_TRUE(pcText != nullptr);
  Char* const pcLimit = pcText + uiSize;
  Char*       pcEnd = pcText;
  for (UInt i = 0; i < uiFrameNum; i += iLowStep)
  {
    pcEnd = pucDecision[i] == 1 ? appendLine(pcEnd, pcLimit, i) : pcEnd;
  }

  const std::string& rstrList = m_pcDRAVParameters->getLayerParameter(iLayer)->m_strOutputFile;
  WriteFailure       cFailure{"", 0};
  const bool         bWritten = writeWholeFile(rstrList, pcText, uiSize, cFailure);
  freeTable(pcText);
  if (!bWritten)
  {
    printf("\nCan't open output files\n");
    reportDetail("cannot %s the decision list of layer %d \"%s\": %s", cFailure.m_pcStep, iLayer,
                 rstrList.c_str(), strerror(cFailure.m_iErrno));
    return m_cFault.set(CAUSE_LIST_NOT_WRITTEN, "");
  }
  return Err::m_nOK;
}
