#ifndef DRAV_SUPPORT_PROBES_H
#define DRAV_SUPPORT_PROBES_H

#include <vector>

#include "AnalyserLibrary.h"
#include "DRAVAnalyser.h"
#include "DRAVParameters.h"
#include "decision/LayerDecision.h"

// A parameter set that a test or a fuzz target holds on the stack: its
// protected readers can be called, its fields read, and its settings given
// directly instead of through a configuration file.
struct ParametersProbe : DRAVParameters
{
  using DRAVParameters::xReadConfigFile;
  using DRAVParameters::xReadLine;

  // The settings of a run: one record per layer, base layer first.
  void set(UInt uiFrameNum, UInt uiInFps, const std::vector<LayerParameters>& acLayers);

  UInt                   records() const; ///< how many records the reader keeps
  const LayerParameters& layer(UInt uiLayer) const { return m_pcLayerParameters[uiLayer]; }
  UInt                   layerNum() const { return m_uiLayerNum; }
  UInt                   frameNum() const { return m_uiFrameNum; }
  UInt                   inFps() const { return m_uiInFps; }
  /// What init prints on standard output for the last step that failed.
  const std::string& message() const { return m_cFault.m_strMessage; }
};

// An analyser on a parameter set that outlives it, whose tables can be read
// and set and whose protected steps can be called one by one.
class AnalyserProbe : public DRAVAnalyser
{
public:
  explicit AnalyserProbe(DRAVParameters* pcParameters) { m_pcDRAVParameters = pcParameters; }
  ~AnalyserProbe() { xUninitData(); }
  AnalyserProbe(const AnalyserProbe&) = delete;
  AnalyserProbe& operator=(const AnalyserProbe&) = delete;

  using DRAVAnalyser::xDumpLayer;
  using DRAVAnalyser::xInitData;
  using DRAVAnalyser::xProcessLayer;
  using DRAVAnalyser::xReadData;

  Int bits(UInt uiLayer, UInt uiFrame, int iSlot) const
  {
    return m_aaaiFrameBits[uiLayer][uiFrame][iSlot];
  }
  Int decision(UInt uiLayer, UInt uiFrame) const { return m_aaiDRAVDecision[uiLayer][uiFrame]; }
  Int totalBits(UInt uiLayer) const { return m_aiTotalBits[uiLayer]; }
  /// What init or go prints on standard output for the last step that failed.
  const std::string& message() const { return m_cFault.m_strMessage; }
  void               setBits(UInt uiLayer, UInt uiFrame, Int iWith, Int iWithout);
  void               setTotalBits(UInt uiLayer, Int iBits) { m_aiTotalBits[uiLayer] = iBits; }
};

// A companion's run over a parameter set and an analyser that a test holds
// and has set up its own way; it neither owns nor releases them.
class AnalyserRunProbe : public AnalyserRun
{
public:
  AnalyserRunProbe(DRAVParameters* pcParameters, DRAVAnalyser* pcAnalyser)
  {
    m_pcParameters = pcParameters;
    m_pcAnalyser = pcAnalyser;
    m_pcDecision = &m_cDecision;
  }
  AnalyserRunProbe(const AnalyserRunProbe&) = delete;
  AnalyserRunProbe& operator=(const AnalyserRunProbe&) = delete;

private:
  LayerDecision m_cDecision;
};

#endif
