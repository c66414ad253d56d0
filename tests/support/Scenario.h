#ifndef DRAV_SUPPORT_SCENARIO_H
#define DRAV_SUPPORT_SCENARIO_H

#include <string>
#include <vector>

#include "Files.h"

// One layer of a test scenario: its block of the configuration file and the
// contents of its two bit count files (layerFromPairs makes both files from
// (with, without) pairs, which read more easily in a test).
struct ScenarioLayer
{
  std::string strRatio;
  std::string strFps;
  std::string strWith;    ///< contents of the bit count file with inter-layer prediction
  std::string strWithout; ///< contents of the file without it
};

struct Scenario
{
  std::string                strLayerNum;
  std::string                strFrameNum;
  std::string                strInFps;
  std::vector<ScenarioLayer> acLayers;
};

// Two layers over four frames at 30 pictures per second: anchor 3500, budget
// 3850, two candidates of which one fits; layer 1's list holds frame 0.
Scenario twoLayerScenario();

// The same with a layer 2 alike to layer 1, over layer 1 as decided: its
// candidates at 0 and 2 (weight 300 each) do not fit the 260 left, and 1
// and 3 cost nothing to drop, so layer 2's list holds frames 1 and 3.
Scenario threeLayerScenario();

// What each prints after its banner: layer 1's report (anchor 3500, with
// MA 3800, without 2800), and for three layers layer 2's after it (anchor
// 5600, with MA 5900, without 4300).
std::string twoLayerReport();
std::string threeLayerReport();

// Three layers at 15, 30 and 60 over 60 pictures per second, ten frames
// (steps 4, 2 and 1): with prediction 10 bits a picture in layers 0 and 1,
// 7 in layer 2; without, 11, 21 and 1 at each layer's first picture and one
// more at each picture after it.
Scenario threeRatesScenario();

// The text with the first strFrom replaced by strTo; a fixture that lacks
// strFrom is a mistake in the test, so it throws.
std::string replaced(std::string strText, const std::string& strFrom, const std::string& strTo);

// A layer from (with, without) pairs in frame-index order.
ScenarioLayer layerFromPairs(const std::string& strRatio, const std::string& strFps,
                             const std::vector<std::pair<long long, long long>>& aPairs);

// File names used for layer i: l<i>_with.txt, l<i>_without.txt, l<i>_decisions.txt.
std::string withName(size_t uiLayer);
std::string withoutName(size_t uiLayer);
std::string decisionsName(size_t uiLayer);

// The configuration text of the scenario, laid out as users write it; its
// names are relative, or inside strNameFolder when one is given.
std::string configText(const Scenario& rcScenario, const std::string& strNameFolder = "");

// Writes cfg.txt and every layer's two data files into the folder.
void writeScenario(const TempFolder& rcFolder, const Scenario& rcScenario,
                   const std::string& strNameFolder = "");

// What every run prints first.
extern const char* const BANNER;

// One layer report exactly as the program prints it.
std::string reportText(int iLayer, int iAnchorBits, const std::string& strRequired, int iWithMA,
                       const std::string& strWithRatio, int iWithoutMA,
                       const std::string& strWithoutRatio);

// A detail line on standard error about line iLine of cfg.txt.
std::string configDetail(int iLine, const std::string& strWhat,
                         const std::string& strProgram = "DRAVAnalyser");

// A warning of DRAVAnalyser on standard error about line iLine of cfg.txt.
std::string configWarning(int iLine, const std::string& strWhat);

// The warnings of a run left out of its standard error: what a test that
// checks something else compares (the warnings have tests of their own).
std::string withoutWarnings(const std::string& strErr);

// The line of cfg.txt that names layer iLayer's bit count file with
// (bWith) or without inter-layer prediction.
int fileLine(int iLayer, bool bWith);

// What is said of that file's length, after its line of cfg.txt:
// "bit count file "NAME" (layer L, with inter-layer prediction) holds
// HOLDS: EFFECT".
std::string lengthText(int iLayer, bool bWith, const std::string& strHolds,
                       const std::string& strEffect);

// The detail line of a sum of a layer that leaves 32 bits: strWhere is "layer L"
// or "layer L, frame index I", strSum names the sum and its value.
std::string sumDetail(const std::string& strWhere, const std::string& strSum,
                      const std::string& strProgram = "DRAVAnalyser");

// What the detail line of bits beyond 32 bits says to do, after its ": ".
extern const char* const TOO_MANY_BITS_ADVICE;

// Text of the assertion report the debug build writes on a failed check.
extern const char* const ASSERTION_TEXT;

#endif
