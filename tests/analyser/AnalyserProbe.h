/*
 * Loads a scenario into an analyser inside the test's own process, so that its tables and
 * xProcessLayer can be reached directly. The constructor writes the files, enters their folder and
 * initialises the parameters, then the analyser. The destructor undoes these steps in reverse and
 * returns to the folder the test started in.
 */
#ifndef DRAV_TEST_ANALYSERPROBE_H
#define DRAV_TEST_ANALYSERPROBE_H

#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

#include "DRAVAnalyser.h"
#include "Scenario.h"

// An analyser whose tables a test can look at, loaded from a scenario
// written into its own folder.
class AnalyserProbe : public DRAVAnalyser
{
public:
  explicit AnalyserProbe(const Scenario& rcScenario)
  {
    writeScenario(m_cFolder, rcScenario);
    m_iOldFolder = open(".", 0);
    if (chdir(m_cFolder.path().c_str()) != 0)
    {
      throw std::runtime_error("cannot enter " + m_cFolder.path());
    }
    char  acProgram[] = "DRAVAnalyser";
    char  acConfig[] = "cfg.txt";
    char* apcArgv[] = {acProgram, acConfig, nullptr};
    DRAVParameters::create(m_pcParameters);
    // The analyser is initialised only once the parameters have accepted cfg.txt; a refusal there
    // gives m_nERR too, so check initResult() before reading a table.
    m_nInit = m_pcParameters->init(2, apcArgv) == Err::m_nOK ? init(m_pcParameters) : Err::m_nERR;
  }
  ~AnalyserProbe()
  {
    xUninitData();
    m_pcParameters->destroy();
    if (fchdir(m_iOldFolder) == 0)
    {
      close(m_iOldFolder);
    }
  }

  ErrVal initResult() const { return m_nInit; }
  Int    bits(int iLayer, int iFrame, int iSlot) const
  {
    return m_aaaiFrameBits[iLayer][iFrame][iSlot];
  }
  Int decision(int iLayer, int iFrame) const { return m_aaiDRAVDecision[iLayer][iFrame]; }
  Int totalBits(int iLayer) const { return m_aiTotalBits[iLayer]; }
  using DRAVAnalyser::xProcessLayer;

private:
  TempFolder      m_cFolder;
  int             m_iOldFolder = -1;
  DRAVParameters* m_pcParameters = nullptr;
  ErrVal          m_nInit = Err::m_nERR;
};

#endif
