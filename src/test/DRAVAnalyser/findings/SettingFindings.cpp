// The configuration's values and names as written: what the reader takes
// only in part, ratios that look like percentages, a label that lands in a
// folder name, one file named for both counts of a layer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Diagnostics.h"
#include "Findings.h"
#include "Limits.h"
#include "files/FileIdentity.h"
#include "files/TextExcerpt.h"

namespace
{
// A finding when the word of a value went on after what the reader took.
void findWordRest(DRAVParameters& rcParameters, const ConfigValue& rcValue,
                  const std::string& strWhat, const std::string& strRead,
                  std::vector<std::string>& rastrFindings)
{
  // An empty rest means the reader took the whole word, so the value passes in silence. For
  // "59.94" read as 59 the rest is ".94" and a finding follows.
  if (!rcValue.m_strWordRest.empty())
  {
    // The caller passes strRead as the value now stored, so the text shows the number the run
    // would work with beside the part that was dropped.
    rastrFindings.push_back(rcParameters.whereInConfig(rcValue.m_uiLine) + ": " + strWhat +
                            " is read as " + strRead + ": " + quotedText(rcValue.m_strWordRest) +
                            " after it is taken for a comment");
  }
}

// A ratio of 2 or more read as a percentage: 5 for 1.05, 103 for 1.03.
void findRatioSize(DRAVParameters& rcParameters, UInt uiLayer,
                   std::vector<std::string>& rastrFindings)
{
  const PLAYERPARAMETERS pcLayer = rcParameters.getLayerParameter(uiLayer);
  const double           dRatio = pcLayer->m_fTolerableRatio;
  // The finite test has to come first: infinity would pass as 2 or more, and a NaN compares false
  // with 2.0, so either would reach the suggestion below and print a meaningless number.
  if (!std::isfinite(dRatio) || dRatio < 2.0)
  {
    return;
  }
  char         acMeant[32];
  // Below 100 the number is taken as the percentage on top of 1, from 100 up as the whole
  // percentage: 5 gives 1 + 0.05 = 1.05, 103 gives 1.03, and 100 itself gives 1.
  const double dMeant = dRatio < 100.0 ? 1.0 + dRatio / 100.0 : dRatio / 100.0;
  snprintf(acMeant, sizeof(acMeant), "%g", dMeant);
  rastrFindings.push_back(rcParameters.whereInConfig(pcLayer->m_acValues[RATIO_VALUE].m_uiLine) +
                          ": ratio " + ratioText(pcLayer->m_fTolerableRatio) + " of layer " +
                          std::to_string(uiLayer) + ": did you mean " + acMeant + "?");
}

// A finding when the last '.' of the name comes before its last '/'.
void findLabelInFolder(DRAVParameters& rcParameters, const std::string& rstrName, UInt uiLine,
                       const std::string& rstrLabel, std::vector<std::string>& rastrFindings)
{
  const std::string::size_type uiDot = rstrName.rfind('.');
  const std::string::size_type uiSlash = rstrName.rfind('/');
  // Both npos tests are needed: a name without '/' has no folder, yet its npos would count as a
  // position after every dot. In "../bits/l0" the last dot is at 1 and the last slash at 7, so it
  // is reported; in "../bits/l0.txt" the dot at 10 comes after the slash and the name passes.
  if (uiDot == std::string::npos || uiSlash == std::string::npos || uiDot > uiSlash)
  {
    return;
  }
  rastrFindings.push_back(rcParameters.whereInConfig(uiLine) + ": the label " +
                          quotedText(rstrLabel) + " goes before the last '.' of " +
                          quotedText(rstrName) + ", which is in a folder name: the name becomes " +
                          quotedText(insertFileLabel(rstrName, rstrLabel)));
}
} // namespace

// The values are still unchecked here, so the layer count may be anything, 0 included; the loop's
// cap keeps it within the records that exist. Texts on the header values come first, then those of
// each layer, ratio before frame rate.
std::vector<std::string> findValuesAsWritten(DRAVParameters& rcParameters)
{
  std::vector<std::string> astrFindings;
  findWordRest(rcParameters, rcParameters.getHeaderValue(LAYER_NUM_VALUE), "layer count",
               std::to_string(rcParameters.getLayerNum()), astrFindings);
  findWordRest(rcParameters, rcParameters.getHeaderValue(FRAME_NUM_VALUE), "frame count",
               std::to_string(rcParameters.getFrameNum()), astrFindings);
  findWordRest(rcParameters, rcParameters.getHeaderValue(IN_FPS_VALUE), "input frame rate",
               std::to_string(rcParameters.getInFps()), astrFindings);
  // The reader keeps a record for at most MAX_LAYER_NUM layers.
  const UInt uiLayerNum = std::min(rcParameters.getLayerNum(), MAX_LAYER_NUM);
  for (UInt uiLayer = 0; uiLayer < uiLayerNum; uiLayer++)
  {
    const PLAYERPARAMETERS pcLayer = rcParameters.getLayerParameter(uiLayer);
    const std::string      strOfLayer = " of layer " + std::to_string(uiLayer);
    // One ratio can give two findings: "5,0" in an enhancement layer is reported here for its rest
    // and again below for its size, while "1,05", read as 1, is reported only here.
    findWordRest(rcParameters, pcLayer->m_acValues[RATIO_VALUE], "tolerable ratio" + strOfLayer,
                 ratioText(pcLayer->m_fTolerableRatio), astrFindings);
    findWordRest(rcParameters, pcLayer->m_acValues[FPS_VALUE], "frame rate" + strOfLayer,
                 std::to_string(pcLayer->m_uiFps), astrFindings);
    // The base layer's ratio is never used.
    if (uiLayer > 0)
    {
      findRatioSize(rcParameters, uiLayer, astrFindings);
    }
  }
  return astrFindings;
}

// Unlike findValuesAsWritten, the loop takes the layer count uncapped, so a caller must make sure
// that it is at most MAX_LAYER_NUM.
std::vector<std::string> findLabelInFolders(DRAVParameters&    rcParameters,
                                            const std::string& rstrLabel)
{
  std::vector<std::string> astrFindings;
  // Without this return, a name with its last dot in a folder would be reported as becoming what
  // it already is.
  if (rstrLabel.empty())
  {
    return astrFindings; // it changes no name
  }
  // In the order of the lines.
  for (UInt uiLayer = 0; uiLayer < rcParameters.getLayerNum(); uiLayer++)
  {
    const PLAYERPARAMETERS pcLayer = rcParameters.getLayerParameter(uiLayer);
    findLabelInFolder(rcParameters, pcLayer->m_strInputFileWithoutInterPred,
                      pcLayer->m_acValues[WITHOUT_FILE_VALUE].m_uiLine, rstrLabel, astrFindings);
    findLabelInFolder(rcParameters, pcLayer->m_strInputFileWithInterPred,
                      pcLayer->m_acValues[WITH_FILE_VALUE].m_uiLine, rstrLabel, astrFindings);
    if (uiLayer > 0)
    {
      findLabelInFolder(rcParameters, pcLayer->m_strOutputFile,
                        pcLayer->m_acValues[LIST_FILE_VALUE].m_uiLine, rstrLabel, astrFindings);
    }
  }
  return astrFindings;
}

std::vector<std::string> findOneFileForBoth(DRAVParameters& rcParameters)
{
  std::vector<std::string> astrFindings;
  for (UInt uiLayer = 1; uiLayer < rcParameters.getLayerNum(); uiLayer++)
  {
    const PLAYERPARAMETERS pcLayer = rcParameters.getLayerParameter(uiLayer);
    const std::string&     strWith = pcLayer->m_strInputFileWithInterPred;
    const std::string&     strWithout = pcLayer->m_strInputFileWithoutInterPred;
    // The comparison is of what identifyFile gives for each name, not of the spelling, which is
    // why the text below quotes both names.
    if (!isSameFile(identifyFile(strWith), identifyFile(strWithout)))
    {
      continue;
    }
    // With one file behind both counts, each picture has the same bits with and without
    // prediction, so the difference that dropping it would cost is 0. The finding stands at the
    // line of the file with prediction and names the other line in its text.
    astrFindings.push_back(
        rcParameters.whereInConfig(pcLayer->m_acValues[WITH_FILE_VALUE].m_uiLine) +
        ": the bit count file with inter-layer prediction of layer " + std::to_string(uiLayer) +
        " " + quotedText(strWith) + " is also its file without it " + quotedText(strWithout) +
        " (line " + std::to_string(pcLayer->m_acValues[WITHOUT_FILE_VALUE].m_uiLine) +
        "): every shared picture would drop inter-layer prediction at no cost");
  }
  return astrFindings;
}
