/*
 * Writes the scenario and loads it in this process; the configuration names files by the folder's
 * path because the working directory stays unchanged.
 */
#include "LoadedScenario.h"

LoadedScenario::LoadedScenario(const Scenario& rcScenario)
{
  writeScenario(m_cFolder, rcScenario, m_cFolder.path());
  std::string strConfig = m_cFolder.file("cfg.txt");
  char        acProgram[] = "DRAVAnalyser";
  char*       apcArgv[] = {acProgram, &strConfig[0], nullptr};
  m_nInit =
      m_cParameters.init(2, apcArgv) == Err::m_nOK ? m_cAnalyser.init(&m_cParameters) : Err::m_nERR;
}
