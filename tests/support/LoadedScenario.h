#ifndef DRAV_SUPPORT_LOADEDSCENARIO_H
#define DRAV_SUPPORT_LOADEDSCENARIO_H

#include "Files.h"
#include "Probes.h"
#include "Scenario.h"

// A scenario written into a folder of its own and loaded as the program
// loads it: the parameter set's init on its configuration file, then the
// analyser's init, which reads the data files.
class LoadedScenario
{
public:
  explicit LoadedScenario(const Scenario& rcScenario);

  ErrVal            initResult() const { return m_nInit; }
  AnalyserProbe&    analyser() { return m_cAnalyser; }
  ParametersProbe&  parameters() { return m_cParameters; }
  const TempFolder& folder() const
  {
    return m_cFolder;
  } ///< where its files are, named by their paths

private:
  TempFolder      m_cFolder;
  ParametersProbe m_cParameters;
  AnalyserProbe   m_cAnalyser{&m_cParameters}; ///< released before the parameters
  ErrVal          m_nInit = Err::m_nERR;
};

#endif
