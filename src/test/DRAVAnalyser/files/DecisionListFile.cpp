// Reading a decision list back, for the companions: the list's lines are
// whole numbers as the bit count files' are, so the same reader takes them
// and its messages name the same places.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "AnalyserLibrary.h"
#include "BitCountReader.h"
#include "ReadTexts.h"
#include "TextExcerpt.h"

namespace
{
// Every index of the open list into raiFrames; false after the detail line
// of the first that is wrong.
bool readIndices(const std::string& strList, BitCountReader& rcReader, std::vector<UInt>& raiFrames)
{
  Int                    iValue = 0;
  BitCountReader::Result eResult = rcReader.readValue(iValue);
  for (; eResult == BitCountReader::VALUE; eResult = rcReader.readValue(iValue))
  {
    const std::string strWhere = strList + ", value " + std::to_string(rcReader.getValueNumber()) +
                                 " on line " + std::to_string(rcReader.getLineOfLastValue());
    if (iValue < 0 || static_cast<UInt>(iValue) >= MAX_FRAME_NUM)
    {
      reportDetail("%s: frame index %d is not 0 to %u", strWhere.c_str(), iValue,
                   MAX_FRAME_NUM - 1);
      return false;
    }
    if (!raiFrames.empty() && static_cast<UInt>(iValue) <= raiFrames.back())
    {
      reportDetail("%s: frame index %d is not above %u, the one before", strWhere.c_str(), iValue,
                   raiFrames.back());
      return false;
    }
    raiFrames.push_back(static_cast<UInt>(iValue));
  }
  if (eResult != BitCountReader::END_OF_FILE)
  {
    reportDetail("%s, %s", strList.c_str(), readFaultText(rcReader, eResult).c_str());
    return false;
  }
  return true;
}
} // namespace

bool readDecisionList(const std::string& rstrName, std::vector<UInt>& raiFrames)
{
  raiFrames.clear();
  const std::string strList = "decision list " + quotedText(rstrName);
  const int         iFd = open(rstrName.c_str(), O_RDONLY);
  if (iFd < 0)
  {
    const char* pcReason = strerror(errno);
    reportDetail("%s: cannot open: %s", strList.c_str(), pcReason);
    return false;
  }
  BitCountReader* pcReader = nullptr;
  const bool      bRead = BitCountReader::create(pcReader) == Err::m_nOK &&
                     pcReader->init(iFd) == Err::m_nOK &&
                     readIndices(strList, *pcReader, raiFrames);
  if (pcReader != nullptr)
  {
    pcReader->destroy();
  }
  close(iFd);
  return bRead;
}
