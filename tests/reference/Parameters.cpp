// The checks of a run's settings, in their order, and the file label.
#include "ReferenceModel.h"

namespace reference
{
namespace
{
const uint32_t LARGEST_LAYER_NUM = 6;
const uint32_t LARGEST_FRAME_NUM = 1u << 24;

// A rate of 0, here or as the input rate, is refused with the rates that
// do not divide: no frame step could come of it.
bool rateFits(uint32_t uiFps, uint32_t uiLowerFps, uint32_t uiInFps, bool bUpper)
{
  if (bUpper && (uiFps < uiLowerFps || uiFps % uiLowerFps != 0))
  {
    return false;
  }
  return uiFps != 0 && uiInFps != 0 && uiInFps % uiFps == 0;
}
} // namespace

std::string checkMessage(uint32_t uiLayerNum, const Settings& rcSettings)
{
  if (uiLayerNum <= 1 || uiLayerNum > LARGEST_LAYER_NUM)
  {
    return "Invalidated layer number\n";
  }
  if (rcSettings.uiFrameNum == 0 || rcSettings.uiFrameNum > LARGEST_FRAME_NUM)
  {
    return "Invalidated frame number\n";
  }
  for (uint32_t uiLayer = 0; uiLayer < uiLayerNum; uiLayer++)
  {
    if (rcSettings.afRatio[uiLayer] < 1.0f)
    {
      return "Invalidated tolerable ratio\n";
    }
    const uint32_t uiLowerFps = uiLayer > 0 ? rcSettings.auiFps[uiLayer - 1] : 0;
    if (!rateFits(rcSettings.auiFps[uiLayer], uiLowerFps, rcSettings.uiInFps, uiLayer > 0))
    {
      return "Invalidated fps parameters\n";
    }
  }
  return "";
}

std::string labelled(const std::string& strName, const std::string& strLabel)
{
  const size_t uiDot = strName.rfind('.');
  std::string  strLabelled = strName;
  return strLabelled.insert(uiDot == std::string::npos ? strName.size() : uiDot, strLabel);
}
} // namespace reference
