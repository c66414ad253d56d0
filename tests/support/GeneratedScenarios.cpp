/*
 * Builds twelve scenarios from a linear congruential generator with a constant seed, so repeated
 * calls return the same list. Every choice draws from the one state: adding, removing or
 * reordering a draw changes all later values. Each third scenario multiplies its bit counts by
 * 1000.
 */
#include "GeneratedScenarios.h"

#include <string>

std::vector<Scenario> generatedScenarios()
{
  unsigned   uiState = 12345;
  const auto next = [&uiState](unsigned uiBound)
  {
    uiState = uiState * 1103515245u + 12345u;
    return (uiState >> 8) % uiBound;
  };
  const char* const     apcRatios[] = {"1.0", "1.05", "1.1", "1.25", "1.5", "2.0"};
  std::vector<Scenario> acScenarios;
  for (int iScenario = 0; iScenario < 12; iScenario++)
  {
    const unsigned        uiLayers = 3 + next(4);
    const long long       llScale = iScenario % 3 == 2 ? 1000 : 1;
    std::vector<unsigned> auiFps = {1 + next(2)};
    while (auiFps.size() < uiLayers)
    {
      auiFps.push_back(auiFps.back() * (1 + next(2)));
    }
    // Each rate is the one before times 1 or 2, so uiInFps / uiFps has no remainder: rates 1, 2, 2
    // and input 4 give steps of 4, 2 and 2 frames.
    const unsigned uiInFps = auiFps.back() * (1 + next(2));
    const unsigned uiFrames = 20 + next(40);
    Scenario       cScenario{
        std::to_string(uiLayers), std::to_string(uiFrames), std::to_string(uiInFps), {}};
    for (unsigned uiFps : auiFps)
    {
      std::vector<std::pair<long long, long long>> aPairs;
      for (unsigned uiFrame = 0; uiFrame < uiFrames; uiFrame += uiInFps / uiFps)
      {
        const long long llWith = (100 + next(2000)) * llScale;
        aPairs.emplace_back(llWith, llWith + (static_cast<long long>(next(1500)) - 300) * llScale);
      }
      cScenario.acLayers.push_back(
          layerFromPairs(apcRatios[next(6)], std::to_string(uiFps), aPairs));
    }
    acScenarios.push_back(cScenario);
  }
  return acScenarios;
}
