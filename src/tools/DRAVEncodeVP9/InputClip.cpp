/*
 * Reads source frames from a raw or a Y4M file through one open FILE. init() tells the two apart
 * by the first bytes and, for Y4M, parses the header into size and rate; a raw clip gets its size
 * through setSize(), which also fixes the bytes per frame. readFrame() then moves forward through
 * the file, so frames must be asked for in order, and its frame number serves the messages rather
 * than any seeking.
 */
#include "InputClip.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "AnalyserLibrary.h"

namespace
{
const char   Y4M_SIGNATURE[] = "YUV4MPEG2 ";
const size_t Y4M_LINE_LIMIT = 4096; ///< far above any real header

// A whole positive number of up to nine digits that ends the text at its end or at cEnd.
bool readTagNumber(const char* pcText, char cEnd, UInt& ruiValue, const char*& rpcRest)
{
  char*               pcRest = nullptr;
  errno = 0;
  // strtoul would also take leading blanks and a sign, so the first character must be a digit.
  // pcRest is set only if strtoul ran, and the test for 0 comes first below, so a null pcRest is
  // not read. "30000:1001" with ':' as cEnd gives 30000 and leaves the rest at ":1001".
  const unsigned long ulValue = pcText[0] >= '0' && pcText[0] <= '9' ? strtoul(pcText, &pcRest, 10) : 0;
  if (ulValue == 0 || ulValue > 999999999 || errno != 0 || (*pcRest != '\0' && *pcRest != cEnd))
  {
    return false;
  }
  ruiValue = static_cast<UInt>(ulValue);
  rpcRest = pcRest;
  return true;
}
} // namespace

InputClip::InputClip()
    : m_pFile(nullptr), m_bY4M(false), m_uiWidth(0), m_uiHeight(0), m_uiRateNum(0), m_uiRateDen(0),
      m_uiFrameBytes(0)
{
}

ErrVal InputClip::create(InputClip*& rpcClip)
{
  rpcClip = new InputClip;
  return Err::m_nOK;
}

ErrVal InputClip::destroy()
{
  // Null when the file was not opened, so a clip whose init failed can still be destroyed.
  if (m_pFile != nullptr)
  {
    fclose(m_pFile);
  }
  delete this;
  return Err::m_nOK;
}

ErrVal InputClip::init(const std::string& strName)
{
  m_strName = strName;
  m_pFile = fopen(strName.c_str(), "rb");
  if (m_pFile == nullptr)
  {
    reportDetail("input %s: cannot open: %s", quotedText(strName).c_str(), strerror(errno));
    return Err::m_nERR;
  }
  char         acStart[sizeof(Y4M_SIGNATURE) - 1];
  const size_t uiRead = fread(acStart, 1, sizeof(acStart), m_pFile);
  m_bY4M = uiRead == sizeof(acStart) && memcmp(acStart, Y4M_SIGNATURE, sizeof(acStart)) == 0;
  if (m_bY4M)
  {
    return xReadY4MHeader();
  }
  // In a raw clip the bytes just read are samples, so reading starts over; a Y4M file instead goes
  // on right behind its signature, with the tags.
  rewind(m_pFile);
  return Err::m_nOK;
}

void InputClip::setSize(UInt uiWidth, UInt uiHeight)
{
  m_uiWidth = uiWidth;
  m_uiHeight = uiHeight;
  m_uiFrameBytes = static_cast<size_t>(uiWidth) * uiHeight * 3 / 2;
}

bool InputClip::xReadLine(std::string& rstrLine, const char* pcWhat)
{
  rstrLine.clear();
  // The line feed is consumed but not stored. A line of exactly 4096 bytes still passes, and the
  // limit keeps a file without line feeds from filling memory.
  for (int iByte = fgetc(m_pFile); iByte != '\n'; iByte = fgetc(m_pFile))
  {
    if (iByte == EOF || rstrLine.size() == Y4M_LINE_LIMIT)
    {
      reportDetail("input %s: %s %s", quotedText(m_strName).c_str(), pcWhat,
                   iByte == EOF ? "ends before its line feed" : "is longer than 4096 bytes");
      return false;
    }
    rstrLine.push_back(static_cast<char>(iByte));
  }
  return true;
}

ErrVal InputClip::xReadY4MHeader()
{
  std::string strLine;
  if (!xReadLine(strLine, "Y4M header"))
  {
    return Err::m_nERR;
  }
  // The tags, one blank between two.
  size_t uiStart = 0;
  while (uiStart < strLine.size())
  {
    size_t uiEnd = strLine.find(' ', uiStart);
    uiEnd = uiEnd == std::string::npos ? strLine.size() : uiEnd;
    // In "W640 H360" the first tag runs from 0 to 4 and the next starts at 5. Two blanks in a row
    // give an empty piece, which is skipped, so xReadTag can rely on a first character.
    if (uiEnd > uiStart && xReadTag(strLine.substr(uiStart, uiEnd - uiStart)) != Err::m_nOK)
    {
      return Err::m_nERR;
    }
    uiStart = uiEnd + 1;
  }
  if (m_uiWidth == 0 || m_uiHeight == 0)
  {
    reportDetail("input %s: Y4M header without its width (W) and height (H)",
                 quotedText(m_strName).c_str());
    return Err::m_nERR;
  }
  setSize(m_uiWidth, m_uiHeight);
  return Err::m_nOK;
}

ErrVal InputClip::xReadTag(const std::string& strTag)
{
  const char* pcValue = strTag.c_str() + 1;
  const char* pcRest = nullptr;
  bool        bRead = true;
  switch (strTag[0])
  {
  case 'W':
    bRead = readTagNumber(pcValue, '\0', m_uiWidth, pcRest);
    break;
  case 'H':
    bRead = readTagNumber(pcValue, '\0', m_uiHeight, pcRest);
    break;
  case 'F':
    // F needs both numbers: F25:1 gives 25 and 1, while F25 fails at the test for the colon.
    bRead = readTagNumber(pcValue, ':', m_uiRateNum, pcRest) && *pcRest == ':' &&
            readTagNumber(pcRest + 1, '\0', m_uiRateDen, pcRest);
    break;
  case 'C':
    // Compared whole, so a longer name such as C420p10 is refused. A header without a C tag does
    // not come here, and its samples are read as 4:2:0.
    if (strTag != "C420" && strTag != "C420jpeg" && strTag != "C420mpeg2" && strTag != "C420paldv")
    {
      reportDetail("input %s: Y4M colour space %s is not 8-bit 4:2:0 (C420, C420jpeg, C420mpeg2 "
                   "or C420paldv)",
                   quotedText(m_strName).c_str(), quotedText(strTag).c_str());
      return Err::m_nERR;
    }
    break;
  default: // interlacing, aspect ratio and comments do not change the samples
    break;
  }
  if (!bRead)
  {
    reportDetail("input %s: Y4M header tag %s is not a whole positive number",
                 quotedText(m_strName).c_str(), quotedText(strTag).c_str());
    return Err::m_nERR;
  }
  return Err::m_nOK;
}

ErrVal InputClip::readFrame(unsigned char* pucFrame, UInt uiFrame, UInt uiFrames)
{
  if (m_bY4M)
  {
    std::string strLine;
    const int   iByte = fgetc(m_pFile);
    // Looks one byte ahead: at the end of the file the header check is skipped, and the short
    // fread below leads to the message that counts the whole frames.
    if (iByte != EOF)
    {
      ungetc(iByte, m_pFile);
    }
    if (iByte != EOF && (!xReadLine(strLine, "frame header") || strLine.compare(0, 5, "FRAME") != 0))
    {
      reportDetail("input %s: frame %u does not begin with a Y4M frame header (FRAME)",
                   quotedText(m_strName).c_str(), uiFrame);
      return Err::m_nERR;
    }
  }
  const size_t uiRead = fread(pucFrame, 1, m_uiFrameBytes, m_pFile);
  if (uiRead == m_uiFrameBytes)
  {
    return Err::m_nOK;
  }
  if (ferror(m_pFile))
  {
    reportDetail("input %s: cannot read frame %u: %s", quotedText(m_strName).c_str(), uiFrame,
                 strerror(errno));
  }
  else
  {
    // uiFrame counts from 0, so failing at frame 10 means that frames 0 to 9, ten in all, were
    // read whole.
    reportDetail("input %s ends after %u whole frames of %ux%u (%zu bytes each); --frames asks for %u",
                 quotedText(m_strName).c_str(), uiFrame, m_uiWidth, m_uiHeight, m_uiFrameBytes,
                 uiFrames);
  }
  return Err::m_nERR;
}
