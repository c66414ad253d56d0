#ifndef DRAV_DRAVPARAMETERS_H
#define DRAV_DRAVPARAMETERS_H

#include <cstdio>
#include <string>

#include "Checks.h"
#include "Fault.h"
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
public:
  // ----- lifetime: objects come only from create and end in destroy
  static ErrVal create(DRAVParameters*& rpcDRAVParameters); ///< a new, empty parameter set
  /// Command line, file, checks, label; prints the message of a failure.
  ErrVal init(Int argc, Char** argv);
  ErrVal destroy(); ///< releases the records, deletes the object

  // ----- the steps of init, which print nothing on standard output
  ErrVal readConfigFile(const Char* pcConfigFile); ///< opens, reads and closes the file
  ErrVal checkValues();                            ///< the value checks, in their order
  void   applyLabel(const Char* pcLabel);          ///< the label in every name
  /// Refuses a decision list that is also an input or another layer's list.
  ErrVal checkFileRoles(const Char* pcConfigFile);
  Cause  getCause() const { return m_cFault.m_eCause; } ///< why the last step failed

  // ----- read-only access
  PLAYERPARAMETERS getLayerParameter(UInt uiLayer); ///< the record of a layer below getLayerNum()
  UInt             getFrameNum() { return m_uiFrameNum; }
  UInt             getLayerNum() { return m_uiLayerNum; }
  UInt             getInFps() { return m_uiInFps; }

protected:
  DRAVParameters();  ///< no records, every count 0
  ~DRAVParameters(); ///< releases the records left

  // ----- reading and checking, in the order init takes them
  ErrVal xReadConfigFile(FILE* pFile); ///< the header and every layer block
  /// One optional value, then the rest of its line.
  ErrVal xReadLine(FILE* pFile, const char* pcFormat, void* pPar);
  ErrVal xReadName(FILE* pFile, std::string& rstrName); ///< a name line of at most 1023 characters
  void   xPrintUsage(); ///< the usage text

protected:
  LayerParameters* m_pcLayerParameters; ///< one record per layer, base layer first
  UInt             m_uiFrameNum;        ///< frames at the input frame rate
  UInt        m_uiLayerNum;   ///< layers as read; records exist for at most MAX_LAYER_NUM of them
  UInt        m_uiInFps;      ///< input frame rate
  UInt        m_uiConfigLine; ///< the configuration line being read, counted from 1
  std::string m_strReadFault; ///< what was wrong with it, when reading failed
  Fault       m_cFault;       ///< why the last step failed
};

#endif
