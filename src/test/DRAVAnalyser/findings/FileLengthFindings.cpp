// The bit count files' lengths against the layers' pictures, from what the
// run's one reading of each file counted (files/BitCountTally.h).
#include <string>

#include "Diagnostics.h"
#include "Findings.h"
#include "files/ReadTexts.h"

namespace
{
// What the analyser makes of a file that holds fewer values than pictures:
// it reads the values in order, so the pictures after a missing one take a
// later picture's bits, wherever it is missing, and the last ones read 0.
std::string shortfallEffect(UInt uiValues, UInt uiPictures)
{
  if (uiValues == 0)
  {
    return "every picture is read as 0 bits";
  }
  const UInt        uiMissing = uiPictures - uiValues;
  const std::string strLast = uiMissing == 1 ? "picture " + std::to_string(uiPictures)
                                             : "pictures " + std::to_string(uiValues + 1) + " to " +
                                                   std::to_string(uiPictures);
  return countOf(uiMissing, "value") + (uiMissing == 1 ? " is" : " are") +
         " missing, which may be anywhere: every picture after a missing value is read with a "
         "later picture's bits, and " +
         strLast + " as 0 bits";
}

// The finding of one file whose values are not its layer's pictures, or
// whose rest could not be read; "" for a file that is right, or that was
// not counted past the values its layer needs.
std::string lengthFinding(DRAVParameters& rcParameters, UInt uiLayer, int iSlot,
                          const BitCountTally& rcTally, UInt uiPictures)
{
  const PLAYERPARAMETERS pcLayer = rcParameters.getLayerParameter(uiLayer);
  const bool             bWith = iSlot == 0;
  const std::string&     strName =
      bWith ? pcLayer->m_strInputFileWithInterPred : pcLayer->m_strInputFileWithoutInterPred;
  const std::string strFile = bitCountFileText(strName, uiLayer, bWith);
  if (rcTally.m_eEnd == BitCountTally::READ_FAULT)
  {
    return strFile + ", " + rcTally.m_strStop;
  }
  const bool bMore = rcTally.m_uiValues > uiPictures || rcTally.m_eEnd == BitCountTally::TOO_MANY ||
                     rcTally.m_eEnd == BitCountTally::STOP_TOKEN;
  const bool bFewer = rcTally.m_eEnd == BitCountTally::FILE_END && rcTally.m_uiValues < uiPictures;
  if (rcTally.m_eEnd == BitCountTally::NOT_COUNTED || (!bMore && !bFewer))
  {
    return "";
  }
  const std::string strHolds = rcTally.m_eEnd == BitCountTally::TOO_MANY
                                   ? "more than " + countOf(MAX_FRAME_NUM, "value")
                                   : countOf(rcTally.m_uiValues, "value");
  const std::string strStop =
      rcTally.m_eEnd == BitCountTally::STOP_TOKEN ? " and then " + rcTally.m_strStop : "";
  const std::string strEffect =
      bFewer ? shortfallEffect(rcTally.m_uiValues, uiPictures)
             : "what follows value " + std::to_string(uiPictures) + " is never read";
  const UInt uiLine = pcLayer->m_acValues[bWith ? WITH_FILE_VALUE : WITHOUT_FILE_VALUE].m_uiLine;
  return rcParameters.whereInConfig(uiLine) + ": " + strFile + " holds " + strHolds + strStop +
         " for " + countOf(uiPictures, "picture") + ": " + strEffect;
}

// A layer below the input rate whose two files both hold exactly as many
// values as there are frames, more than the layer has pictures: the count
// of the layer's pictures was taken for the frame count.
bool isFrameCountOfLayer(UInt uiFrameNum, UInt uiStep, UInt uiPictures, const BitCountTally& rcWith,
                         const BitCountTally& rcWithout)
{
  const auto holdsEveryFrame = [uiFrameNum](const BitCountTally& rcTally)
  { return rcTally.m_eEnd == BitCountTally::FILE_END && rcTally.m_uiValues == uiFrameNum; };
  return uiStep > 1 && uiFrameNum > uiPictures && holdsEveryFrame(rcWith) &&
         holdsEveryFrame(rcWithout);
}
} // namespace

std::vector<std::string> findFileLengths(DRAVParameters& rcParameters, DRAVAnalyser& rcAnalyser)
{
  std::vector<std::string> astrFindings;
  const UInt               uiFrameNum = rcParameters.getFrameNum();
  for (UInt uiLayer = 0; uiLayer < rcParameters.getLayerNum(); uiLayer++)
  {
    const UInt uiStep = rcAnalyser.getFrameStep(static_cast<int>(uiLayer));
    const UInt uiPictures = (uiFrameNum - 1) / uiStep + 1;
    // In the order the configuration names them: without, then with.
    for (const int iSlot : {1, 0})
    {
      const std::string strFinding = lengthFinding(rcParameters, uiLayer, iSlot,
                                                   rcAnalyser.getTally(uiLayer, iSlot), uiPictures);
      if (!strFinding.empty())
      {
        astrFindings.push_back(strFinding);
      }
    }
    if (isFrameCountOfLayer(uiFrameNum, uiStep, uiPictures, rcAnalyser.getTally(uiLayer, 0),
                            rcAnalyser.getTally(uiLayer, 1)))
    {
      astrFindings.push_back(
          rcParameters.whereInConfig(rcParameters.getHeaderValue(FRAME_NUM_VALUE).m_uiLine) +
          ": frame count " + std::to_string(uiFrameNum) +
          " is the number of values in each bit count file of layer " + std::to_string(uiLayer) +
          ", but it counts frames at the input frame rate: at step " + std::to_string(uiStep) +
          " the layer has " + countOf(uiPictures, "picture"));
    }
  }
  return astrFindings;
}
