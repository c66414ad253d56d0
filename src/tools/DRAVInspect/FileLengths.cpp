#include "FileLengths.h"

#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "Diagnostics.h"
#include "files/BitCountReader.h"
#include "files/FileIdentity.h"
#include "files/TextExcerpt.h"

namespace
{
// What a bit count file holds: its values up to the end, or up to the first
// token that is no value, which the reader stops at.
struct FileCount
{
  bool        bCounted = false; ///< false for a file that is not read again
  UInt        uiValues = 0;
  bool        bStopped = false; ///< a token that is no value came after them
  UInt        uiStopLine = 0;
  std::string strStopText; ///< that token, quoted
};

FileCount countValues(const std::string& strName)
{
  FileCount       cCount;
  const int       iFd = identifyFile(strName).m_bHoldsData ? open(strName.c_str(), O_RDONLY) : -1;
  BitCountReader* pcReader = nullptr;
  if (iFd >= 0 && BitCountReader::create(pcReader) == Err::m_nOK &&
      pcReader->init(iFd) == Err::m_nOK)
  {
    Int                    iValue = 0;
    BitCountReader::Result eResult = pcReader->readValue(iValue);
    for (; eResult == BitCountReader::VALUE; eResult = pcReader->readValue(iValue))
    {
      cCount.uiValues++;
    }
    cCount.bCounted = true;
    cCount.bStopped = eResult != BitCountReader::END_OF_FILE;
    cCount.uiStopLine = pcReader->getLine();
    cCount.strStopText = pcReader->getExcerpt().quoted();
  }
  if (pcReader != nullptr)
  {
    pcReader->destroy();
  }
  if (iFd >= 0)
  {
    close(iFd);
  }
  return cCount;
}

std::string counted(UInt uiCount, const char* pcThing)
{
  return std::to_string(uiCount) + " " + pcThing + (uiCount == 1 ? "" : "s");
}

// One finding when the file holds fewer or more values than the pictures.
UInt checkFile(DRAVParameters& rcParameters, UInt uiLayer, LayerValue eValue,
               const std::string& strName, const FileCount& rcCount, UInt uiPictures)
{
  if (!rcCount.bCounted || (rcCount.uiValues == uiPictures && !rcCount.bStopped))
  {
    return 0;
  }
  const PLAYERPARAMETERS pcLayer = rcParameters.getLayerParameter(uiLayer);
  const std::string      strFile =
      "bit count file " + quotedText(strName) + " (layer " + std::to_string(uiLayer) + ", " +
      (eValue == WITH_FILE_VALUE ? "with" : "without") + " inter-layer prediction)";
  const std::string strStop = rcCount.bStopped ? " and then " + rcCount.strStopText + " on line " +
                                                     std::to_string(rcCount.uiStopLine)
                                               : "";
  const std::string strEffect =
      rcCount.uiValues < uiPictures
          ? "pictures " + std::to_string(rcCount.uiValues + 1) + " to " +
                std::to_string(uiPictures) + " read as 0 bits"
          : "what follows value " + std::to_string(uiPictures) + " is never read";
  reportDetail("%s: %s holds %s%s for %s: %s",
               rcParameters.whereInConfig(pcLayer->m_acValues[eValue].m_uiLine).c_str(),
               strFile.c_str(), counted(rcCount.uiValues, "value").c_str(), strStop.c_str(),
               counted(uiPictures, "picture").c_str(), strEffect.c_str());
  return 1;
}

// One finding when both files of a layer above the input rate hold as many
// values as there are frames: the count of the layer's pictures was taken
// for the frame count.
UInt checkFrameCount(DRAVParameters& rcParameters, UInt uiLayer, UInt uiStep,
                     const FileCount& rcWith, const FileCount& rcWithout, UInt uiPictures)
{
  const UInt uiFrameNum = rcParameters.getFrameNum();
  const bool bEveryFrame = rcWith.bCounted && rcWithout.bCounted && !rcWith.bStopped &&
                           !rcWithout.bStopped && rcWith.uiValues == uiFrameNum &&
                           rcWithout.uiValues == uiFrameNum;
  if (uiStep == 1 || !bEveryFrame)
  {
    return 0;
  }
  reportDetail(
      "%s: frame count %u is the number of values in each bit count file of layer %u, "
      "but it counts frames at the input frame rate: at step %u the layer has %s",
      rcParameters.whereInConfig(rcParameters.getHeaderValue(FRAME_NUM_VALUE).m_uiLine).c_str(),
      uiFrameNum, uiLayer, uiStep, counted(uiPictures, "picture").c_str());
  return 1;
}
} // namespace

UInt checkFileLengths(DRAVParameters& rcParameters, DRAVAnalyser& rcAnalyser)
{
  UInt       uiFindings = 0;
  const UInt uiFrameNum = rcParameters.getFrameNum();
  for (UInt uiLayer = 0; uiLayer < rcParameters.getLayerNum(); uiLayer++)
  {
    const PLAYERPARAMETERS pcLayer = rcParameters.getLayerParameter(uiLayer);
    const UInt             uiStep = rcAnalyser.getFrameStep(static_cast<int>(uiLayer));
    const UInt             uiPictures = (uiFrameNum - 1) / uiStep + 1;
    // In the order the configuration names them.
    const FileCount cWithout = countValues(pcLayer->m_strInputFileWithoutInterPred);
    const FileCount cWith = countValues(pcLayer->m_strInputFileWithInterPred);
    uiFindings += checkFile(rcParameters, uiLayer, WITHOUT_FILE_VALUE,
                            pcLayer->m_strInputFileWithoutInterPred, cWithout, uiPictures);
    uiFindings += checkFile(rcParameters, uiLayer, WITH_FILE_VALUE,
                            pcLayer->m_strInputFileWithInterPred, cWith, uiPictures);
    uiFindings += checkFrameCount(rcParameters, uiLayer, uiStep, cWith, cWithout, uiPictures);
  }
  return uiFindings;
}
