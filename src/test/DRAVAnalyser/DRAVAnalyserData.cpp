// The analyser's tables and the per-layer bit count files that fill them.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Checks.h"
#include "DRAVAnalyser.h"
#include "Diagnostics.h"
#include "Limits.h"
#include "TableAllocation.h"
#include "files/BitCountReader.h"
#include "files/BitCountTally.h"
#include "files/ReadTexts.h"

// One of a layer's two bit count files while it is read; its name, layer
// and role make the messages on standard error, and its tally counts what
// it holds.
struct BitCountFile
{
  std::string     strName;
  bool            bWith; ///< the file with inter-layer prediction, slot 0
  UInt            uiLayer;
  BitCountTally*  pcTally;
  int             iFd = -1;
  bool            bRegular = false; ///< a regular file, whose rest may be counted
  BitCountReader* pcReader = nullptr;
};

namespace
{
std::string fileLabel(const BitCountFile& rcFile)
{
  return bitCountFileText(rcFile.strName, rcFile.uiLayer, rcFile.bWith);
}

// Opened as "rt" opens it on Linux: for reading, nothing else.
bool openBitCountFile(BitCountFile& rcFile)
{
  *rcFile.pcTally = BitCountTally();
  rcFile.iFd = open(rcFile.strName.c_str(), O_RDONLY);
  if (rcFile.iFd < 0)
  {
    const char* pcReason = strerror(errno);
    reportDetail("%s: cannot open: %s", fileLabel(rcFile).c_str(), pcReason);
    return false;
  }
  struct stat cStat;
  rcFile.bRegular = fstat(rcFile.iFd, &cStat) == 0 && S_ISREG(cStat.st_mode);
  return true;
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

// The file, the value's place and what was wrong, on standard error.
void reportReadFault(const BitCountFile& rcFile, BitCountReader::Result eResult)
{
  reportDetail("%s, %s", fileLabel(rcFile).c_str(),
               readFaultText(*rcFile.pcReader, eResult).c_str());
}

// What a read that gave no value means: true where the file ended, whose
// tally gets its count where it first ends; false, with the fault on
// standard error, otherwise.
bool endOrFault(BitCountFile& rcFile, BitCountReader::Result eResult)
{
  if (eResult == BitCountReader::END_OF_FILE)
  {
    if (rcFile.pcTally->m_eEnd == BitCountTally::NOT_READ)
    {
      rcFile.pcTally->m_eEnd = BitCountTally::FILE_END;
      rcFile.pcTally->m_uiValues = rcFile.pcReader->getValueNumber() - 1; // not the end's ask
    }
    return true;
  }
  reportReadFault(rcFile, eResult);
  return false;
}

// The next value of the file; false, with the fault on standard error,
// unless it was read or the file ended. Small, so that it is inlined into
// the loop over the pictures and the reader's position stays in a register.
inline bool readBitCount(BitCountFile& rcFile, Int& riValue)
{
  const BitCountReader::Result eResult = rcFile.pcReader->readValue(riValue);
  return eResult == BitCountReader::VALUE || endOrFault(rcFile, eResult);
}

// Whether the two open files are one regular file (one name for both
// counts, or two names of one file): then it is read once for both, as
// reading it twice would give the same values. A FIFO or a device gives
// each reader its own bytes, so it is read as two.
bool oneRegularFile(int iFdA, int iFdB)
{
  struct stat cA;
  struct stat cB;
  return fstat(iFdA, &cA) == 0 && fstat(iFdB, &cB) == 0 && S_ISREG(cA.st_mode) &&
         cA.st_dev == cB.st_dev && cA.st_ino == cB.st_ino;
}

// Once the layer has its values: a file that has not ended yet is counted on
// to its end where it is a regular file.
void finishTally(const BitCountFile& rcFile)
{
  BitCountTally& rcTally = *rcFile.pcTally;
  if (rcTally.m_eEnd != BitCountTally::NOT_READ)
  {
    return;
  }
  rcTally.m_uiValues = rcFile.pcReader->getValueNumber();
  rcTally.m_eEnd = BitCountTally::NOT_COUNTED;
  if (rcFile.bRegular)
  {
    tallyRest(*rcFile.pcReader, rcTally);
  }
}

// Where adding to the anchor totals stopped: the first layer whose total
// would leave the 32-bit range, and that sum; m_uiLayer is the layer count
// when every total took the bits.
struct AnchorStop
{
  UInt      m_uiLayer;
  long long m_llSum;
};

// Adds llBits to the anchor totals of layers uiFirst to uiLayerNum-1 in
// turn, up to the first total that would leave the 32-bit range, which
// stays as it was, as do those above it.
AnchorStop addToAnchorTotals(Int* piTotals, UInt uiFirst, UInt uiLayerNum, long long llBits)
{
  for (UInt uiUpper = uiFirst; uiUpper < uiLayerNum; uiUpper++)
  {
    const long long llSum = piTotals[uiUpper] + llBits;
    if (!fitsInt(static_cast<double>(llSum)))
    {
      return AnchorStop{uiUpper, llSum};
    }
    piTotals[uiUpper] = static_cast<Int>(llSum);
  }
  return AnchorStop{uiLayerNum, 0};
}
} // namespace

ErrVal DRAVAnalyser::xInitData()
{
  CHECK_TRUE(m_pcDRAVParameters != nullptr);
  const UInt uiLayerNum = m_pcDRAVParameters->getLayerNum();
  const UInt uiFrameNum = m_pcDRAVParameters->getFrameNum();

  // Reading fills every page of a layer's pairs, deciding a layer every
  // page of its decisions; only the base layer's decisions are never written.
  m_aaaiFrameBits = allocZeroedTable<BitPair*>(uiLayerNum, "the layers of the bit table");
  CHECK_TRUE(m_aaaiFrameBits != nullptr);
  for (UInt uiLayer = 0; uiLayer < uiLayerNum; uiLayer++)
  {
    m_aaaiFrameBits[uiLayer] =
        allocZeroedTable<BitPair>(uiFrameNum, "the bit pairs", static_cast<int>(uiLayer), true);
    CHECK_TRUE(m_aaaiFrameBits[uiLayer] != nullptr);
  }

  m_aiTotalBits = allocZeroedTable<Int>(uiLayerNum, "the anchor bit counts");
  CHECK_TRUE(m_aiTotalBits != nullptr);

  m_aaiDRAVDecision = allocZeroedTable<UChar*>(uiLayerNum, "the layers of the decision table");
  CHECK_TRUE(m_aaiDRAVDecision != nullptr);
  for (UInt uiLayer = 0; uiLayer < uiLayerNum; uiLayer++)
  {
    m_aaiDRAVDecision[uiLayer] = allocZeroedTable<UChar>(uiFrameNum, "the decisions",
                                                         static_cast<int>(uiLayer), uiLayer > 0);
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
    BitCountFile           cWith{pcLayer->m_strInputFileWithInterPred, true, uiLayer,
                       &m_aacTallies[uiLayer][0]};
    BitCountFile           cWithout{pcLayer->m_strInputFileWithoutInterPred, false, uiLayer,
                          &m_aacTallies[uiLayer][1]};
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
  // One file for both: each value goes to both slots. The file fails, if
  // at all, where the with-prediction file would have failed first.
  const bool bOneFile = oneRegularFile(rcWith.iFd, rcWithout.iFd);
  for (BitCountFile* pcFile : {&rcWith, &rcWithout})
  {
    if (pcFile == &rcWithout && bOneFile)
    {
      break;
    }
    CHECK_OK(BitCountReader::create(pcFile->pcReader));
    CHECK_OK(pcFile->pcReader->init(pcFile->iFd));
  }
  const UInt uiLayerNum = m_pcDRAVParameters->getLayerNum();
  const UInt uiFrameNum = m_pcDRAVParameters->getFrameNum();
  const UInt uiStep = xFrameStep(uiLayer);
  // The anchor totals of this layer and of those above all grow by the sum
  // of this layer's values: while the smallest and the largest stay in the
  // 32-bit range, all do, and the sum is added once at the end.
  const Int* const piFirst = m_aiTotalBits + uiLayer;
  const Int* const piEnd = m_aiTotalBits + uiLayerNum;
  // So they do while the layer's sum stays from llLowest to llHighest.
  const long long llLowest = INT_MIN - static_cast<long long>(*std::min_element(piFirst, piEnd));
  const long long llHighest = INT_MAX - static_cast<long long>(*std::max_element(piFirst, piEnd));
  long long       llLayerSum = 0;
  ErrVal          nResult = Err::m_nOK;
  Int* const      piPairs = xPairs(uiLayer);
  for (UInt uiFrame = 0; uiFrame < uiFrameNum; uiFrame += uiStep)
  {
    Int* piPair = xPairAt(piPairs, uiFrame);
    if (!readBitCount(rcWith, piPair[0]) ||
        !(bOneFile ? (piPair[1] = piPair[0], true) : readBitCount(rcWithout, piPair[1])))
    {
      m_cFault.set(CAUSE_REFUSED, "\nError when reading input files\n");
      nResult = Err::m_nERR;
      break;
    }
    const long long llNextSum = llLayerSum + piPair[0];
    if (llNextSum < llLowest || llNextSum > llHighest)
    {
      // The totals of the frames before, which fit, then this value layer by
      // layer, up to the first total that leaves the range.
      addToAnchorTotals(m_aiTotalBits, uiLayer, uiLayerNum, llLayerSum);
      const AnchorStop cStop = addToAnchorTotals(m_aiTotalBits, uiLayer, uiLayerNum, piPair[0]);
      ASSERT_TRUE(cStop.m_uiLayer < uiLayerNum);
      reportDetail("%s, value %u on line %u: the anchor bits of layer %u reach %lld, outside the "
                   "32-bit range: %s",
                   fileLabel(rcWith).c_str(), rcWith.pcReader->getValueNumber(),
                   rcWith.pcReader->getLineOfLastValue(), cStop.m_uiLayer, cStop.m_llSum,
                   PAST_32_BITS_ADVICE);
      return m_cFault.set(CAUSE_REFUSED, "\nAnchor bits of layer " +
                                             std::to_string(cStop.m_uiLayer) +
                                             " leave the 32-bit range\n");
    }
    llLayerSum = llNextSum;
  }
  addToAnchorTotals(m_aiTotalBits, uiLayer, uiLayerNum, llLayerSum);
  if (nResult == Err::m_nOK)
  {
    finishTally(rcWith);
    // One file read for both holds for both what it holds.
    if (bOneFile)
    {
      *rcWithout.pcTally = *rcWith.pcTally;
    }
    else
    {
      finishTally(rcWithout);
    }
  }
  return nResult;
}

ErrVal DRAVAnalyser::xUninitData()
{
  const UInt uiLayerNum = m_pcDRAVParameters != nullptr ? m_pcDRAVParameters->getLayerNum() : 0;
  if (m_aaaiFrameBits != nullptr)
  {
    for (UInt uiLayer = 0; uiLayer < uiLayerNum; uiLayer++)
    {
      freeTable(m_aaaiFrameBits[uiLayer]);
    }
    freeTable(m_aaaiFrameBits);
    m_aaaiFrameBits = nullptr;
  }
  freeTable(m_aiTotalBits);
  m_aiTotalBits = nullptr;
  if (m_aaiDRAVDecision != nullptr)
  {
    for (UInt uiLayer = 0; uiLayer < uiLayerNum; uiLayer++)
    {
      freeTable(m_aaiDRAVDecision[uiLayer]);
    }
    freeTable(m_aaiDRAVDecision);
    m_aaiDRAVDecision = nullptr;
  }
  return Err::m_nOK;
}
