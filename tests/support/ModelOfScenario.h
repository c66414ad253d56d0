#ifndef DRAV_SUPPORT_MODELOFSCENARIO_H
#define DRAV_SUPPORT_MODELOFSCENARIO_H

#include <string>
#include <vector>

#include "ReferenceModel.h"
#include "Scenario.h"

// What the reference model says a run of the scenario prints and writes.
struct ModelRun
{
  std::string              strOut;    ///< standard output after the banner
  std::vector<std::string> astrLists; ///< layers 1 and up, for the layers decided
  bool                     bOK = true;
  reference::Settings      cSettings;
  reference::Tables        cRead;    ///< the tables as the data files gave them
  reference::RunOutcome    cDecided; ///< every layer decided, and the tables they left
};

// The scenario's settings and data files through the model, as this build
// evaluates the budget. The scenario must pass the checks of the settings.
ModelRun modelOfScenario(const Scenario& rcScenario);

#endif
