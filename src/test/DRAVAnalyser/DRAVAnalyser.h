#ifndef DRAV_DRAVANALYSER_H
#define DRAV_DRAVANALYSER_H

#include "Checks.h"
#include "DRAVParameters.h"
#include "Types.h"

// Decides, layer by layer, which pictures drop inter-layer prediction.
class DRAVAnalyser
{
protected:
  // ----- construction and lifetime
  DRAVAnalyser();
  ~DRAVAnalyser() {}

public:
  // ----- running
  ErrVal go();

  // ----- construction and lifetime
  ErrVal        init(DRAVParameters* pcDRAVParameters);
  ErrVal        destroy();
  static ErrVal create(DRAVAnalyser*& rpcDRAVAnalyser);

protected:
  // ----- one enhancement layer: report, decision list, decision, knapsack
  ErrVal xPrintLayer(int iLayer);
  ErrVal xDumpLayer(int iLayer);
  ErrVal xProcessLayer(int iLayer);
  ErrVal xProcessKnapsack(int iNumber, int* piWeight, int* piPrice, int iBagCubage,
                          int* piDecision);

  // ----- tables and data files
  ErrVal xUninitData();
  ErrVal xReadData();
  ErrVal xInitData();

protected:
  DRAVParameters* m_pcDRAVParameters; ///< the run's settings, not owned
  Int*** m_aaaiFrameBits;   ///< [layer][frame index][0: with, 1: without inter-layer prediction]
  Int**  m_aaiDRAVDecision; ///< [layer][frame index], 1: drops inter-layer prediction
  Int*   m_aiTotalBits;     ///< anchor bits per layer
};

#endif
