/*
 * Gives tests direct access to the settings and bit tables that the program otherwise fills from
 * files.
 */
#include "Probes.h"

#include <algorithm>

#include "Limits.h"

void ParametersProbe::set(UInt uiFrameNum, UInt uiInFps,
                          const std::vector<LayerParameters>& acLayers)
{
  // Frees the array of an earlier call, so set can be called again on the same probe.
  delete[] m_pcLayerParameters;
  m_uiLayerNum = static_cast<UInt>(acLayers.size());
  m_uiFrameNum = uiFrameNum;
  m_uiInFps = uiInFps;
  m_pcLayerParameters = new (std::nothrow) LayerParameters[m_uiLayerNum];
  std::copy(acLayers.begin(), acLayers.end(), m_pcLayerParameters);
}

UInt ParametersProbe::records() const
{
  return std::min(m_uiLayerNum, MAX_LAYER_NUM);
}

void AnalyserProbe::setBits(UInt uiLayer, UInt uiFrame, Int iWith, Int iWithout)
{
  // Slot 0 holds the bits with prediction, slot 1 those without.
  m_aaaiFrameBits[uiLayer][uiFrame][0] = iWith;
  m_aaaiFrameBits[uiLayer][uiFrame][1] = iWithout;
}
