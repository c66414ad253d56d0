#ifndef DRAV_DRAVPARAMETERS_H
#define DRAV_DRAVPARAMETERS_H

#include <cstdio>
#include <string>

#include "Err.h"
#include "Fault.h"
#include "PlainMemory.h"
#include "Types.h"

// Where a value of the configuration file stands: messages name its line.
// What followed the value in its word was taken for a comment; it shows a
// value the reader does not take whole ("59.94" is read as 59 and ".94").
struct ConfigValue
{
  UInt        m_uiLine = 0;  ///< counted from 1
  std::string m_strWordRest; ///< "" when the value was its whole word
};

// The values of the header and of a layer block, in the order of their lines.
enum HeaderValue
{
  LAYER_NUM_VALUE,
  FRAME_NUM_VALUE,
  IN_FPS_VALUE,
  HEADER_VALUES
};
enum LayerValue
{
  RATIO_VALUE,
  FPS_VALUE,
  WITHOUT_FILE_VALUE,
  WITH_FILE_VALUE,
  LIST_FILE_VALUE,
  LAYER_VALUES
};

// Settings of one layer, read from its block of the configuration file.
struct LayerParameters : PlainMemory
{
  UInt        m_uiFps;                        ///< frame rate in pictures per second
  float       m_fTolerableRatio;              ///< multiple of the anchor bits the layer may reach
  std::string m_strInputFileWithInterPred;    ///< bit counts with inter-layer prediction
  std::string m_strInputFileWithoutInterPred; ///< bit counts without inter-layer prediction
  std::string m_strOutputFile;                ///< decision list
  ConfigValue m_acValues[LAYER_VALUES];       ///< where each value of the block stands
};

typedef LayerParameters* PLAYERPARAMETERS;

// Every setting of a run: the command line and the configuration file.
class DRAVParameters : public PlainMemory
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
  /// Refuses a decision list that is also an input or another layer's list, and a bit count file
  /// that is a stream the run writes.
  ErrVal checkFileRoles(const Char* pcConfigFile);
  /// Refuses a decision list that would replace the file standard output goes to: the report.
  ErrVal checkStandardOutput();
  Cause  getCause() const { return m_cFault.m_eCause; } ///< why the last step failed

  // ----- read-only access
  PLAYERPARAMETERS   getLayerParameter(UInt uiLayer); ///< the record of a layer below getLayerNum()
  UInt               getFrameNum() { return m_uiFrameNum; }
  UInt               getLayerNum() { return m_uiLayerNum; }
  UInt               getInFps() { return m_uiInFps; }
  const ConfigValue& getHeaderValue(HeaderValue eValue) { return m_acHeaderValues[eValue]; }
  /// "config file "NAME", line N", where messages about that line begin.
  std::string whereInConfig(UInt uiLine);

protected:
  DRAVParameters();  ///< no records, every count 0
  ~DRAVParameters(); ///< releases the records left

  // ----- reading and checking, in the order init takes them
  ErrVal xReadConfigFile(FILE* pFile); ///< the header and every layer block
  /// One optional value, then the rest of its line; m_cLastValue tells where the value stood.
  ErrVal xReadLine(FILE* pFile, const char* pcFormat, void* pPar);
  /// A value line, and where its value stood.
  ErrVal xReadValue(FILE* pFile, const char* pcFormat, void* pPar, ConfigValue& rcValue);
  /// A name line of at most 1023 characters, and where the name stood.
  ErrVal xReadName(FILE* pFile, std::string& rstrName, ConfigValue& rcValue);
  /// Says on standard error which value of which line breaks which rule; returns Err::m_nERR.
  ErrVal xRefuseValue(const char* pcMessage, UInt uiLine, const std::string& strRule);
  ErrVal xCheckRates(UInt uiLayer); ///< the rate checks of one layer
  void   xPrintUsage();             ///< the usage text

protected:
  LayerParameters* m_pcLayerParameters; ///< one record per layer, base layer first
  UInt             m_uiFrameNum;        ///< frames at the input frame rate
  UInt        m_uiLayerNum;    ///< layers as read; records exist for at most MAX_LAYER_NUM of them
  UInt        m_uiInFps;       ///< input frame rate
  UInt        m_uiConfigLine;  ///< the configuration line being read, counted from 1
  std::string m_strReadFault;  ///< what was wrong with it, when reading failed
  std::string m_strConfigFile; ///< the configuration file as named
  ConfigValue m_acHeaderValues[HEADER_VALUES]; ///< where each value of the header stands
  ConfigValue m_cLastValue;                    ///< where the last value read stood
  Fault       m_cFault;                        ///< why the last step failed
};

#endif
