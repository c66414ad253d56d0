/*
 * Looks for values that were read successfully but probably not as the user meant them. One pass
 * compares what was taken from each numeric word with what was left over and judges the size of
 * enhancement layer ratios; the other compares the two input files of each enhancement layer. Both
 * only read the parameters, report each finding with its place in the configuration and return a
 * count, so the caller decides whether to go on.
 */
#include "SettingChecks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Diagnostics.h"
#include "Limits.h"
#include "files/FileIdentity.h"
#include "files/TextExcerpt.h"

namespace
{
// One finding when the word of a value went on after what the reader took.
UInt checkWordRest(DRAVParameters& rcParameters, const ConfigValue& rcValue,
                   const std::string& strWhat, const std::string& strRead)
{
  // An empty rest means the whole word went into the value. For "59.94" read as 59 the rest is
  // ".94", and the message shows both parts.
  if (rcValue.m_strWordRest.empty())
  {
    return 0;
  }
  reportDetail("%s: %s is read as %s: %s after it is taken for a comment",
               rcParameters.whereInConfig(rcValue.m_uiLine).c_str(), strWhat.c_str(),
               strRead.c_str(), quotedText(rcValue.m_strWordRest).c_str());
  return 1;
}

// A ratio of 2 or more read as a percentage: 5 for 1.05, 103 for 1.03.
UInt checkRatioSize(DRAVParameters& rcParameters, UInt uiLayer)
{
  const PLAYERPARAMETERS pcLayer = rcParameters.getLayerParameter(uiLayer);
  const double           dRatio = pcLayer->m_fTolerableRatio;
  // NaN compares false with 2.0 and infinity lies above it, so without the finite test both would
  // get a meaningless suggestion.
  if (!std::isfinite(dRatio) || dRatio < 2.0)
  {
    return 0;
  }
  // Below 100 the number is taken as the percentage added, so 2 suggests 1.02; from 100 up it is
  // taken as the whole percentage, so 250 suggests 2.5.
  const double dMeant = dRatio < 100.0 ? 1.0 + dRatio / 100.0 : dRatio / 100.0;
  reportDetail("%s: ratio %s of layer %u: did you mean %g?",
               rcParameters.whereInConfig(pcLayer->m_acValues[RATIO_VALUE].m_uiLine).c_str(),
               ratioText(pcLayer->m_fTolerableRatio).c_str(), uiLayer, dMeant);
  return 1;
}
} // namespace

UInt checkWrittenValues(DRAVParameters& rcParameters)
{
  UInt uiFindings = 0;
  uiFindings += checkWordRest(rcParameters, rcParameters.getHeaderValue(LAYER_NUM_VALUE),
                              "layer count", std::to_string(rcParameters.getLayerNum()));
  uiFindings += checkWordRest(rcParameters, rcParameters.getHeaderValue(FRAME_NUM_VALUE),
                              "frame count", std::to_string(rcParameters.getFrameNum()));
  uiFindings += checkWordRest(rcParameters, rcParameters.getHeaderValue(IN_FPS_VALUE),
                              "input frame rate", std::to_string(rcParameters.getInFps()));
  // The reader keeps a record for at most MAX_LAYER_NUM layers.
  const UInt uiLayerNum = std::min(rcParameters.getLayerNum(), MAX_LAYER_NUM);
  // This runs before checkValues, so the layer count is still as the file gave it and the loop
  // needs the capped one.
  for (UInt uiLayer = 0; uiLayer < uiLayerNum; uiLayer++)
  {
    const PLAYERPARAMETERS pcLayer = rcParameters.getLayerParameter(uiLayer);
    const std::string      strOfLayer = " of layer " + std::to_string(uiLayer);
    uiFindings +=
        checkWordRest(rcParameters, pcLayer->m_acValues[RATIO_VALUE],
                      "tolerable ratio" + strOfLayer, ratioText(pcLayer->m_fTolerableRatio));
    uiFindings += checkWordRest(rcParameters, pcLayer->m_acValues[FPS_VALUE],
                                "frame rate" + strOfLayer, std::to_string(pcLayer->m_uiFps));
    // The base layer's ratio is never used.
    uiFindings += uiLayer > 0 ? checkRatioSize(rcParameters, uiLayer) : 0;
  }
  return uiFindings;
}

UInt checkOneFileForBoth(DRAVParameters& rcParameters)
{
  UInt uiFindings = 0;
  // With a single layer the loop does not run and the result is 0.
  for (UInt uiLayer = 1; uiLayer < rcParameters.getLayerNum(); uiLayer++)
  {
    const PLAYERPARAMETERS pcLayer = rcParameters.getLayerParameter(uiLayer);
    const std::string&     strWith = pcLayer->m_strInputFileWithInterPred;
    const std::string&     strWithout = pcLayer->m_strInputFileWithoutInterPred;
    // Compares file identities rather than path texts, as two spellings can name one file; the
    // message therefore quotes both.
    if (!isSameFile(identifyFile(strWith), identifyFile(strWithout)))
    {
      continue;
    }
    reportDetail("%s: the bit count file with inter-layer prediction of layer %u %s is also its "
                 "file without it %s (line %u): every shared picture would drop inter-layer "
                 "prediction at no cost",
                 rcParameters.whereInConfig(pcLayer->m_acValues[WITH_FILE_VALUE].m_uiLine).c_str(),
                 uiLayer, quotedText(strWith).c_str(), quotedText(strWithout).c_str(),
                 pcLayer->m_acValues[WITHOUT_FILE_VALUE].m_uiLine);
    uiFindings++;
  }
  return uiFindings;
}
