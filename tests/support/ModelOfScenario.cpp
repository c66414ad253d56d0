/*
 * Converts a scenario's text settings to numbers and passes them through the reference model in
 * two stages, reading and then deciding. The output of both stages is joined in that order, and
 * the second stage runs only if the first succeeded.
 */
#include "ModelOfScenario.h"

#include <cstdlib>

ModelRun modelOfScenario(const Scenario& rcScenario)
{
  reference::Settings cSettings;
  cSettings.uiFrameNum =
      static_cast<uint32_t>(strtoul(rcScenario.strFrameNum.c_str(), nullptr, 10));
  cSettings.uiInFps = static_cast<uint32_t>(strtoul(rcScenario.strInFps.c_str(), nullptr, 10));
  std::vector<std::pair<reference::DataFile, reference::DataFile>> acFiles;
  for (const ScenarioLayer& rcLayer : rcScenario.acLayers)
  {
    cSettings.auiFps.push_back(static_cast<uint32_t>(strtoul(rcLayer.strFps.c_str(), nullptr, 10)));
    cSettings.afRatio.push_back(strtof(rcLayer.strRatio.c_str(), nullptr));
    acFiles.emplace_back(reference::DataFile{rcLayer.strWith, false},
                         reference::DataFile{rcLayer.strWithout, false});
  }
  ModelRun                     cRun;
  const reference::ReadOutcome cRead = reference::readData(cSettings, acFiles);
  cRun.cSettings = cSettings;
  cRun.cRead = cRead.cTables;
  cRun.strOut = cRead.strOut;
  cRun.bOK = cRead.bOK;
  if (!cRead.bOK)
  {
    // After a failed read, cDecided and astrLists keep their defaults; only the settings, the
    // tables and the output of the read are filled in.
    return cRun;
  }
  cRun.cDecided = reference::decideLayers(cSettings, cRead.cTables, reference::thisBuild());
  const reference::RunOutcome& cDecided = cRun.cDecided;
  cRun.strOut += cDecided.out();
  cRun.bOK = cDecided.bOK;
  for (const reference::LayerOutcome& rcLayer : cDecided.acLayers)
  {
    // A layer left undecided adds no entry, so astrLists can be shorter than the layers' outcomes.
    if (rcLayer.bDecided)
    {
      cRun.astrLists.push_back(rcLayer.strList);
    }
  }
  return cRun;
}
