#ifndef DRAV_DRAVPARAMETERS_H
#define DRAV_DRAVPARAMETERS_H

#include <cstdio>
#include <string>

#include "Checks.h"
#include "Types.h"

// Settings of one layer, read from its block of the configuration file.
struct LayerParameters
{
  UInt        m_uiFps;                        ///< frame rate in pictures per second
  float       m_fTolerableRatio;              ///< multiple of the anchor bits the layer may reach
  std::string m_strInputFileWithInterPred;    ///< bit counts with inter-layer prediction
  std::string m_strInputFileWithoutInterPred; ///< bit counts without inter-layer prediction
  std::string m_strOutputFile;                ///< decision list
};

typedef LayerParameters* PLAYERPARAMETERS;

// Every setting of a run: the command line and the configuration file.
class DRAVParameters
{
protected:
  // ----- construction and lifetime
  DRAVParameters();
  ~DRAVParameters();

  // ----- reading and checking
  ErrVal xReadConfigFile(FILE* pFile);
  void   xPrintUsage();
  ErrVal xReadLine(FILE* pFile, const char* pcFormat, void* pPar);
  ErrVal xCheck();

public:
  // ----- construction and lifetime
  ErrVal        destroy();
  static ErrVal create(DRAVParameters*& rpcDRAVParameters);
  ErrVal        init(Int argc, Char** argv);

  // ----- read-only access
  PLAYERPARAMETERS getLayerParameter(UInt uiLayer);
  UInt             getFrameNum() { return m_uiFrameNum; }
  UInt             getLayerNum() { return m_uiLayerNum; }
  UInt             getInFps() { return m_uiInFps; }

protected:
  LayerParameters* m_pcLayerParameters; ///< one record per layer, base layer first
  UInt             m_uiFrameNum;        ///< frames at the input frame rate
  UInt             m_uiLayerNum;        ///< layers, and records
  UInt             m_uiInFps;           ///< input frame rate
};

#endif
