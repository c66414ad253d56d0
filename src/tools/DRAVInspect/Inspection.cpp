/*
 * Runs the checks of one configuration in sequence and adds up what they find. A reader or
 * analyser step that fails ends the run, adding one to the findings counted so far, whereas the
 * extra checks between those steps only add to the count and let the run go on. Both working
 * objects live for a single call and are released on every path, even when only one could be
 * created.
 */
#include "Inspection.h"

#include "DRAVAnalyser.h"
#include "DRAVParameters.h"
#include "DecisionTable.h"
#include "FileLengths.h"
#include "SettingChecks.h"

namespace
{
// Each step that fails has said why in a finding of its own.
UInt inspectRun(DRAVParameters& rcParameters, DRAVAnalyser& rcAnalyser, const Char* pcConfigFile,
                const Char* pcLabel, FILE* pTable)
{
  if (rcParameters.readConfigFile(pcConfigFile) != Err::m_nOK)
  {
    return 1;
  }
  UInt uiFindings = checkWrittenValues(rcParameters);
  if (rcParameters.checkValues() != Err::m_nOK)
  {
    return uiFindings + 1;
  }
  if (pcLabel != nullptr)
  {
    rcParameters.applyLabel(pcLabel);
  }
  uiFindings += checkOneFileForBoth(rcParameters);
  if (rcParameters.checkFileRoles(pcConfigFile) != Err::m_nOK ||
      rcAnalyser.load(&rcParameters) != Err::m_nOK)
  {
    return uiFindings + 1;
  }
  uiFindings += checkFileLengths(rcParameters, rcAnalyser);
  return uiFindings + (writeDecisionTable(pTable, rcAnalyser, rcParameters) == Err::m_nOK ? 0 : 1);
}
} // namespace

UInt inspect(const Char* pcConfigFile, const Char* pcLabel, FILE* pTable)
{
  DRAVParameters* pcParameters = nullptr;
  DRAVAnalyser*   pcAnalyser = nullptr;
  // Stands when either create fails, so that 0 is not returned for a configuration nobody
  // inspected.
  UInt            uiFindings = 1;
  if (DRAVParameters::create(pcParameters) == Err::m_nOK &&
      DRAVAnalyser::create(pcAnalyser) == Err::m_nOK)
  {
    uiFindings = inspectRun(*pcParameters, *pcAnalyser, pcConfigFile, pcLabel, pTable);
  }
  // The analyser reads the layer count from the parameters while it releases.
  if (pcAnalyser != nullptr)
  {
    pcAnalyser->destroy();
  }
  if (pcParameters != nullptr)
  {
    pcParameters->destroy();
  }
  return uiFindings;
}
