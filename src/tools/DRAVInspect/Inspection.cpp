/*
 * Takes an AnalyserRun through its steps in a fixed order and adds up the findings. A step that
 * looks for mistakes adds its count and the run goes on; one that returns an error adds one and
 * ends it.
 */
#include "Inspection.h"

#include "DecisionTable.h"

namespace
{
// Each text one finding on standard error; how many there were.
UInt reportFindings(const std::vector<std::string>& rastrFindings)
{
  for (const std::string& rstrFinding : rastrFindings)
  {
    // Passed as an argument, so a percent sign in a finding is not read as a format.
    reportDetail("%s", rstrFinding.c_str());
  }
  return static_cast<UInt>(rastrFindings.size());
}

// Each step that fails has said why in a finding of its own.
UInt inspectRun(AnalyserRun& rcRun, const Char* pcConfigFile, const Char* pcLabel, FILE* pTable)
{
  if (rcRun.readConfigFile(pcConfigFile) != Err::m_nOK)
  {
    return 1;
  }
  UInt uiFindings = reportFindings(rcRun.findValuesAsWritten());
  if (rcRun.checkValues() != Err::m_nOK)
  {
    // Two findings in the values as written and a refusal here make 3.
    return uiFindings + 1;
  }
  if (pcLabel != nullptr)
  {
    uiFindings += reportFindings(rcRun.findLabelInFolders(pcLabel));
    rcRun.applyLabel(pcLabel);
  }
  uiFindings += reportFindings(rcRun.findOneFileForBoth());
  if (rcRun.checkFileRoles() != Err::m_nOK || rcRun.load() != Err::m_nOK)
  {
    return uiFindings + 1;
  }
  uiFindings += reportFindings(rcRun.findFileLengths());
  uiFindings += reportFindings(rcRun.findUnwritableLists());
  return uiFindings + (writeDecisionTable(pTable, rcRun) == Err::m_nOK ? 0 : 1);
}
} // namespace

UInt inspect(const Char* pcConfigFile, const Char* pcLabel, FILE* pTable)
{
  AnalyserRun* pcRun = nullptr;
  // Stands when the run cannot be created, which so counts as one finding.
  UInt         uiFindings = 1;
  if (AnalyserRun::create(pcRun) == Err::m_nOK)
  {
    uiFindings = inspectRun(*pcRun, pcConfigFile, pcLabel, pTable);
  }
  if (pcRun != nullptr)
  {
    pcRun->destroy();
  }
  return uiFindings;
}
