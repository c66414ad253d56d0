/*
 * Turns a text file of frame numbers into one drop flag per frame of a layer. readDecisionList
 * opens the file and hands its descriptor to a BitCountReader, readIndices pulls values until
 * something other than a value comes back, and tellFault words whatever was not the end of the
 * file. Success needs a run to the end of the file; on failure the flags may be partly set.
 */
#include "DecisionLists.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "Diagnostics.h"
#include "files/BitCountReader.h"
#include "files/TextExcerpt.h"

namespace
{
// What the reader met instead of a value, for its detail line.
ErrVal tellFault(const std::string& strWhere, const BitCountReader& rcReader,
                 BitCountReader::Result eResult)
{
  if (eResult == BitCountReader::READ_FAILED)
  {
    reportDetail("%s: cannot read: %s", strWhere.c_str(), strerror(rcReader.getErrno()));
  }
  else
  {
    reportDetail("%s, line %u: %s is not a frame index", strWhere.c_str(), rcReader.getLine(),
                 rcReader.getExcerpt().quoted().c_str());
  }
  return Err::m_nERR;
}

ErrVal readIndices(const std::string& strWhere, BitCountReader& rcReader, UInt uiFrames,
                   std::vector<bool>& rabDrops)
{
  Int                    iIndex = 0;
  BitCountReader::Result eResult = rcReader.readValue(iIndex);
  for (; eResult == BitCountReader::VALUE; eResult = rcReader.readValue(iIndex))
  {
    // The sign is tested first, as a negative index cast to UInt would turn into a huge number.
    if (iIndex < 0 || static_cast<UInt>(iIndex) >= uiFrames)
    {
      reportDetail("%s, line %u: frame index %d is not one of the %u frames encoded (0 to %u)",
                   strWhere.c_str(), rcReader.getLineOfLastValue(), iIndex, uiFrames, uiFrames - 1);
      return Err::m_nERR;
    }
    rabDrops[static_cast<size_t>(iIndex)] = true;
  }
  return eResult == BitCountReader::END_OF_FILE ? Err::m_nOK
                                                : tellFault(strWhere, rcReader, eResult);
}
} // namespace

ErrVal readDecisionList(const std::string& strName, UInt uiLayer, UInt uiFrames,
                        std::vector<bool>& rabDrops)
{
  const std::string strWhere =
      "decision list " + quotedText(strName) + " (layer " + std::to_string(uiLayer) + ")";
  // Each frame starts as not dropped, so a list that ends before its first value leaves all flags
  // false.
  rabDrops.assign(uiFrames, false);
  const int iFd = open(strName.c_str(), O_RDONLY);
  if (iFd < 0)
  {
    reportDetail("%s: cannot open: %s", strWhere.c_str(), strerror(errno));
    return Err::m_nERR;
  }
  BitCountReader* pcReader = nullptr;
  ErrVal          nResult = BitCountReader::create(pcReader);
  if (nResult == Err::m_nOK)
  {
    nResult = pcReader->init(iFd);
  }
  if (nResult == Err::m_nOK)
  {
    nResult = readIndices(strWhere, *pcReader, uiFrames, rabDrops);
  }
  else
  {
    reportDetail("%s: cannot allocate its reading buffer", strWhere.c_str());
  }
  // The pointer is still null when create failed without making a reader.
  if (pcReader != nullptr)
  {
    pcReader->destroy();
  }
  // Reached on each path after a successful open, whether the reading worked or not.
  close(iFd);
  return nResult;
}
