// Reading the bit count files: one decimal value per picture of the layer,
// white space between, at the layer's step; a file that runs out leaves 0.
#include <climits>

#include "ReferenceModel.h"

namespace reference
{
namespace
{
enum class Read
{
  VALUE,
  END,
  FAILED
};

bool isSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
  return c >= '0' && c <= '9';
}

// One "%d" conversion over the text from uiPos: blanks skipped, an optional
// sign, digits. End of text is no error; no digit, or a value that a signed
// 32-bit count cannot hold, is.
class ValueStream
{
public:
  explicit ValueStream(const DataFile& rcFile) : m_rcFile(rcFile) {}

  Read next(int32_t& riValue)
  {
    if (m_rcFile.bFolder)
    {
      return Read::FAILED;
    }
    const std::string& strText = m_rcFile.strText;
    while (m_uiPos < strText.size() && isSpace(strText[m_uiPos]))
    {
      m_uiPos++;
    }
    if (m_uiPos == strText.size())
    {
      return Read::END;
    }
    const bool bNegative = strText[m_uiPos] == '-';
    if (strText[m_uiPos] == '-' || strText[m_uiPos] == '+')
    {
      m_uiPos++;
    }
    long long llMagnitude = 0;
    size_t    uiDigits = 0;
    for (; m_uiPos < strText.size() && isDigit(strText[m_uiPos]); m_uiPos++, uiDigits++)
    {
      // Past 2^40 the value is out of range whatever follows.
      llMagnitude =
          llMagnitude > (1LL << 40) ? llMagnitude : llMagnitude * 10 + (strText[m_uiPos] - '0');
    }
    const long long llValue = bNegative ? -llMagnitude : llMagnitude;
    if (uiDigits == 0 || llValue < INT_MIN || llValue > INT_MAX)
    {
      return Read::FAILED;
    }
    riValue = static_cast<int32_t>(llValue);
    return Read::VALUE;
  }

private:
  const DataFile& m_rcFile;
  size_t          m_uiPos = 0;
};

Tables emptyTables(const Settings& rcSettings)
{
  const size_t uiLayers = rcSettings.auiFps.size();
  Tables       cTables;
  cTables.aaPairs.assign(uiLayers, std::vector<BitPair>(rcSettings.uiFrameNum, BitPair(0, 0)));
  cTables.aaiDecision.assign(uiLayers, std::vector<int32_t>(rcSettings.uiFrameNum, 0));
  cTables.aiTotals.assign(uiLayers, 0);
  return cTables;
}
} // namespace

ReadOutcome readData(const Settings&                                   rcSettings,
                     const std::vector<std::pair<DataFile, DataFile>>& acFiles)
{
  ReadOutcome  cOutcome;
  Tables&      rcTables = cOutcome.cTables;
  const size_t uiLayers = rcSettings.auiFps.size();
  rcTables = emptyTables(rcSettings);
  for (size_t uiLayer = 0; uiLayer < uiLayers; uiLayer++)
  {
    ValueStream    cWith(acFiles[uiLayer].first);
    ValueStream    cWithout(acFiles[uiLayer].second);
    const uint32_t uiStep = rcSettings.uiInFps / rcSettings.auiFps[uiLayer];
    for (uint32_t uiFrame = 0; uiFrame < rcSettings.uiFrameNum; uiFrame += uiStep)
    {
      BitPair& rPair = rcTables.aaPairs[uiLayer][uiFrame];
      // The file without prediction is not read once the one with it failed.
      if (cWith.next(rPair.first) == Read::FAILED || cWithout.next(rPair.second) == Read::FAILED)
      {
        cOutcome.strOut = "\nError when reading input files\n";
        cOutcome.bOK = false;
        return cOutcome;
      }
      for (size_t uiUpper = uiLayer; uiUpper < uiLayers; uiUpper++)
      {
        const long long llSum = static_cast<long long>(rcTables.aiTotals[uiUpper]) + rPair.first;
        if (llSum < INT_MIN || llSum > INT_MAX)
        {
          cOutcome.strOut =
              "\nAnchor bits of layer " + std::to_string(uiUpper) + " leave the 32-bit range\n";
          cOutcome.bOK = false;
          return cOutcome;
        }
        rcTables.aiTotals[uiUpper] = static_cast<int32_t>(llSum);
      }
    }
  }
  return cOutcome;
}
} // namespace reference
