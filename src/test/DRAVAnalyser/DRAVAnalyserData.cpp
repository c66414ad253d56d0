// The analyser's tables and the per-layer bit count files that fill them.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "BitCountReader.h"
#include "DRAVAnalyser.h"
#include "Diagnostics.h"
#include "IntRange.h"
#include "TableAllocation.h"
#include "TextExcerpt.h"

// One of a layer's two bit count files while it is read; its name, layer
// and role make the messages on standard error.
struct BitCountFile
{
  std::string     strName;
  const char*     pcRole;
  UInt            uiLayer;
  int             iFd = -1;
  BitCountReader* pcReader = nullptr;
};

namespace
{
// "bit count file "NAME" (layer L, with inter-layer prediction)"
std::string fileLabel(const BitCountFile& rcFile)
{
  return "bit count file " + quotedText(rcFile.strName) + " (layer " +
         std::to_string(rcFile.uiLayer) + ", " + rcFile.pcRole + ")";
}

// Opened as "rt" opens it on Linux: for reading, nothing else.
bool openBitCountFile(BitCountFile& rcFile)
{
  rcFile.iFd = open(rcFile.strName.c_str(), O_RDONLY);
  if (rcFile.iFd < 0)
  {
    const char* pcReason = strerror(errno);
    reportDetail("%s: cannot open: %s", fileLabel(rcFile).c_str(), pcReason);
  }
  return rcFile.iFd >= 0;
}

void closeBitCountFile(BitCountFile& rcFile)
{
  if (rcFile.pcReader != nullptr)
  {
    rcFile.pcReader->destroy();
    rcFile.pcReader = nullptr;
  }
  if (rcFile.iFd >= 0)
  {
    close(rcFile.iFd);
  }
  rcFile.iFd = -1;
}

// The next value of the file; false, with the file, the value's place and
// what was wrong on standard error, unless it was read or the file ended.
bool readBitCount(const BitCountFile& rcFile, Int& riValue)
{
  const BitCountReader&        rcReader = *rcFile.pcReader;
  const BitCountReader::Result eResult = rcFile.pcReader->readValue(riValue);
  if (eResult == BitCountReader::VALUE || eResult == BitCountReader::END_OF_FILE)
  {
    return true;
  }
  const std::string strWhere = fileLabel(rcFile) + ", value " +
                               std::to_string(rcReader.getValueNumber()) + " on line " +
                               std::to_string(rcReader.getLine());
  if (eResult == BitCountReader::READ_FAILED)
  {
    reportDetail("%s: cannot read: %s", strWhere.c_str(), strerror(rcReader.getErrno()));
  }
  else
  {
    reportDetail("%s: %s %s", strWhere.c_str(), rcReader.getExcerpt().quoted().c_str(),
                 eResult == BitCountReader::OUT_OF_RANGE ? "is outside the 32-bit range"
                                                         : "is no decimal integer");
  }
  return false;
}
} // namespace

ErrVal DRAVAnalyser::xInitData()
{
  CHECK_TRUE(m_pcDRAVParameters != nullptr);
  const UInt uiLayerNum = m_pcDRAVParameters->getLayerNum();
  const UInt uiFrameNum = m_pcDRAVParameters->getFrameNum();

  // The pairs of a layer are carved out of one block, held by its first pointer.
  m_aaaiFrameBits = newZeroedTable<Int**>(uiLayerNum, "the layers of the bit table");
  CHECK_TRUE(m_aaaiFrameBits != nullptr);
  for (UInt uiLayer = 0; uiLayer < uiLayerNum; uiLayer++)
  {
    const int iLayer = static_cast<int>(uiLayer);
    m_aaaiFrameBits[uiLayer] = newZeroedTable<Int*>(uiFrameNum, "the picture pointers", iLayer);
    CHECK_TRUE(m_aaaiFrameBits[uiLayer] != nullptr);
    Int* piPairs =
        newZeroedTable<Int>(2 * static_cast<size_t>(uiFrameNum), "the bit pairs", iLayer);
    CHECK_TRUE(piPairs != nullptr);
    for (UInt uiFrame = 0; uiFrame < uiFrameNum; uiFrame++)
    {
      m_aaaiFrameBits[uiLayer][uiFrame] = piPairs + 2 * static_cast<size_t>(uiFrame);
    }
  }

  m_aiTotalBits = newZeroedTable<Int>(uiLayerNum, "the anchor bit counts");
  CHECK_TRUE(m_aiTotalBits != nullptr);

  m_aaiDRAVDecision = newZeroedTable<Int*>(uiLayerNum, "the layers of the decision table");
  CHECK_TRUE(m_aaiDRAVDecision != nullptr);
  for (UInt uiLayer = 0; uiLayer < uiLayerNum; uiLayer++)
  {
    m_aaiDRAVDecision[uiLayer] =
        newZeroedTable<Int>(uiFrameNum, "the decisions", static_cast<int>(uiLayer));
    CHECK_TRUE(m_aaiDRAVDecision[uiLayer] != nullptr);
  }
  return Err::m_nOK;
}

ErrVal DRAVAnalyser::xReadData()
{
  CHECK_TRUE(m_pcDRAVParameters != nullptr);
  CHECK_TRUE(m_aaaiFrameBits != nullptr);
  const UInt uiLayerNum = m_pcDRAVParameters->getLayerNum();

  for (UInt uiLayer = 0; uiLayer < uiLayerNum; uiLayer++)
  {
    const PLAYERPARAMETERS pcLayer = m_pcDRAVParameters->getLayerParameter(uiLayer);
    BitCountFile cWith{pcLayer->m_strInputFileWithInterPred, "with inter-layer prediction",
                       uiLayer};
    BitCountFile cWithout{pcLayer->m_strInputFileWithoutInterPred, "without inter-layer prediction",
                          uiLayer};
    // Both are tried, so that each one missing is named.
    const bool bWithOpened = openBitCountFile(cWith);
    const bool bWithoutOpened = openBitCountFile(cWithout);
    if (!bWithOpened || !bWithoutOpened)
    {
      closeBitCountFile(cWith);
      closeBitCountFile(cWithout);
      return m_cFault.set(CAUSE_INPUT_NOT_OPENED, "\nCan't find input files\n");
    }
    const ErrVal nRead = xReadLayerFiles(uiLayer, cWith, cWithout);
    closeBitCountFile(cWith);
    closeBitCountFile(cWithout);
    RETURN_IF_NOT_OK(nRead);
  }
  return Err::m_nOK;
}

ErrVal DRAVAnalyser::xReadLayerFiles(UInt uiLayer, BitCountFile& rcWith, BitCountFile& rcWithout)
{
  for (BitCountFile* pcFile : {&rcWith, &rcWithout})
  {
    CHECK_OK(BitCountReader::create(pcFile->pcReader));
    CHECK_OK(pcFile->pcReader->init(pcFile->iFd));
  }
  const UInt uiLayerNum = m_pcDRAVParameters->getLayerNum();
  const UInt uiFrameNum = m_pcDRAVParameters->getFrameNum();
  const UInt uiStep = xFrameStep(uiLayer);
  for (UInt uiFrame = 0; uiFrame < uiFrameNum; uiFrame += uiStep)
  {
    Int* piPair = m_aaaiFrameBits[uiLayer][uiFrame];
    if (!readBitCount(rcWith, piPair[0]) || !readBitCount(rcWithout, piPair[1]))
    {
      return m_cFault.set(CAUSE_REFUSED, "\nError when reading input files\n");
    }
    for (UInt uiUpper = uiLayer; uiUpper < uiLayerNum; uiUpper++)
    {
      const long long llSum = static_cast<long long>(m_aiTotalBits[uiUpper]) + piPair[0];
      if (!fitsInt(static_cast<double>(llSum)))
      {
        reportDetail("%s, value %u on line %u: the anchor bits of layer %u reach %lld, outside the "
                     "32-bit range",
                     fileLabel(rcWith).c_str(), rcWith.pcReader->getValueNumber(),
                     rcWith.pcReader->getLine(), uiUpper, llSum);
        return m_cFault.set(CAUSE_REFUSED, "\nAnchor bits of layer " + std::to_string(uiUpper) +
                                               " leave the 32-bit range\n");
      }
      m_aiTotalBits[uiUpper] = static_cast<Int>(llSum);
    }
  }
  return Err::m_nOK;
}

ErrVal DRAVAnalyser::xUninitData()
{
  const UInt uiLayerNum = m_pcDRAVParameters != nullptr ? m_pcDRAVParameters->getLayerNum() : 0;
  if (m_aaaiFrameBits != nullptr)
  {
    for (UInt uiLayer = 0; uiLayer < uiLayerNum; uiLayer++)
    {
      if (m_aaaiFrameBits[uiLayer] != nullptr)
      {
        delete[] m_aaaiFrameBits[uiLayer][0];
        delete[] m_aaaiFrameBits[uiLayer];
      }
    }
    delete[] m_aaaiFrameBits;
    m_aaaiFrameBits = nullptr;
  }
  delete[] m_aiTotalBits;
  m_aiTotalBits = nullptr;
  if (m_aaiDRAVDecision != nullptr)
  {
    for (UInt uiLayer = 0; uiLayer < uiLayerNum; uiLayer++)
    {
      delete[] m_aaiDRAVDecision[uiLayer];
    }
    delete[] m_aaiDRAVDecision;
    m_aaiDRAVDecision = nullptr;
  }
  return Err::m_nOK;
}
