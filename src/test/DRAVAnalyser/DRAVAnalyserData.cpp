// The analyser's tables and the per-layer bit count files that fill them.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "DRAVAnalyser.h"
#include "IntRange.h"

namespace
{
enum ReadResult
{
  READ_VALUE,
  READ_END_OF_FILE,
  READ_FAILED
};

// One whitespace-separated decimal value. End of file leaves the value
// alone; a token that is no number, a number outside 32 bits or a failing
// stream is a failure, never taken for the end of the file.
ReadResult readBitCount(FILE* pFile, Int& riValue)
{
  long lValue = 0;
  int  iConverted = fscanf(pFile, "%ld", &lValue);
  if (iConverted == EOF)
  {
    return ferror(pFile) ? READ_FAILED : READ_END_OF_FILE;
  }
  if (iConverted == 0 || !fitsInt(static_cast<double>(lValue)))
  {
    return READ_FAILED;
  }
  riValue = static_cast<Int>(lValue);
  return READ_VALUE;
}
} // namespace

ErrVal DRAVAnalyser::xInitData()
{
  CHECK_TRUE(m_pcDRAVParameters != nullptr);
  const UInt uiLayerNum = m_pcDRAVParameters->getLayerNum();
  const UInt uiFrameNum = m_pcDRAVParameters->getFrameNum();

  // The pairs of a layer are carved out of one block, held by its first pointer.
  m_aaaiFrameBits = new (std::nothrow) Int**[uiLayerNum]();
  CHECK_TRUE(m_aaaiFrameBits != nullptr);
  for (UInt uiLayer = 0; uiLayer < uiLayerNum; uiLayer++)
  {
    m_aaaiFrameBits[uiLayer] = new (std::nothrow) Int*[uiFrameNum]();
    CHECK_TRUE(m_aaaiFrameBits[uiLayer] != nullptr);
    Int* piPairs = new (std::nothrow) Int[2 * static_cast<size_t>(uiFrameNum)]();
    CHECK_TRUE(piPairs != nullptr);
    for (UInt uiFrame = 0; uiFrame < uiFrameNum; uiFrame++)
    {
      m_aaaiFrameBits[uiLayer][uiFrame] = piPairs + 2 * static_cast<size_t>(uiFrame);
    }
  }

  m_aiTotalBits = new (std::nothrow) Int[uiLayerNum]();
  CHECK_TRUE(m_aiTotalBits != nullptr);

  m_aaiDRAVDecision = new (std::nothrow) Int*[uiLayerNum]();
  CHECK_TRUE(m_aaiDRAVDecision != nullptr);
  for (UInt uiLayer = 0; uiLayer < uiLayerNum; uiLayer++)
  {
    m_aaiDRAVDecision[uiLayer] = new (std::nothrow) Int[uiFrameNum]();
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
    FILE*                  pWithFile = fopen(pcLayer->m_strInputFileWithInterPred.c_str(), "rt");
    FILE* pWithoutFile = fopen(pcLayer->m_strInputFileWithoutInterPred.c_str(), "rt");
    if (pWithFile == nullptr || pWithoutFile == nullptr)
    {
      printf("\nCan't find input files\n");
      exit(-8);
    }
    const ErrVal nRead = xReadLayerFiles(uiLayer, pWithFile, pWithoutFile);
    fclose(pWithFile);
    fclose(pWithoutFile);
    RETURN_IF_NOT_OK(nRead);
  }
  return Err::m_nOK;
}

ErrVal DRAVAnalyser::xReadLayerFiles(UInt uiLayer, FILE* pWithFile, FILE* pWithoutFile)
{
  const UInt uiLayerNum = m_pcDRAVParameters->getLayerNum();
  const UInt uiFrameNum = m_pcDRAVParameters->getFrameNum();
  const UInt uiStep = xFrameStep(uiLayer);
  for (UInt uiFrame = 0; uiFrame < uiFrameNum; uiFrame += uiStep)
  {
    Int* piPair = m_aaaiFrameBits[uiLayer][uiFrame];
    if (readBitCount(pWithFile, piPair[0]) == READ_FAILED ||
        readBitCount(pWithoutFile, piPair[1]) == READ_FAILED)
    {
      printf("\nError when reading input files\n");
      return Err::m_nERR;
    }
    for (UInt uiUpper = uiLayer; uiUpper < uiLayerNum; uiUpper++)
    {
      const long long llSum = static_cast<long long>(m_aiTotalBits[uiUpper]) + piPair[0];
      if (!fitsInt(static_cast<double>(llSum)))
      {
        printf("\nAnchor bits of layer %u leave the 32-bit range\n", uiUpper);
        return Err::m_nERR;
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
