// Memory that cannot be had, under an address-space limit set for the run:
// the status stays that of the failing step, and standard error says what
// was missing and how much.
#include <string>

#include "Expectations.h"

namespace
{
const unsigned long long MIB = 1ULL << 20;

// 2^20 frames over two layers: 18 MiB of tables, then four work arrays of
// 2 MiB while layer 1 is decided, an entry for each of the 2^19 frame
// indices it shares with layer 0. Every bit count file is empty.
Scenario millionFrames()
{
  Scenario cScenario = twoLayerScenario();
  cScenario.strFrameNum = "1048576";
  for (ScenarioLayer& rcLayer : cScenario.acLayers)
  {
    rcLayer.strWith = "";
    rcLayer.strWithout = "";
  }
  return cScenario;
}

// Whether the run got past its tables to the decision of layer 1.
bool reachedTheLayer(const RunResult& rcResult)
{
  bool bWorkArray = false;
  for (const char* pcArray : {"weights", "prices", "frame index map", "knapsack decisions"})
  {
    bWorkArray |= rcResult.strErr.find(std::string("for the ") + pcArray + " of layer 1") !=
                  std::string::npos;
  }
  return rcResult.iExitStatus == 0 || bWorkArray;
}

TEST(OutOfMemory, TheLayerDecisionsWorkArraysAreNamed)
{
  const unsigned long long ullLow = 16 * MIB;
  const unsigned long long ullHigh = 1024 * MIB;
  const std::string        strUnusable = analyserLimitUnusable(ullHigh);
  if (!strUnusable.empty())
  {
    GTEST_SKIP() << strUnusable;
  }
  TempFolder cFolder;
  writeScenario(cFolder, millionFrames());
  auto fRun = [&](unsigned long long ullLimit)
  { return runAnalyser(cFolder, {"cfg.txt"}, "", addressSpaceLimit(ullLimit)); };

  // The smallest limit at which the tables fit, to a quarter of a MiB: the
  // first work array, 2 MiB, cannot fit there.
  const RunResult cResult = fRun(smallestLimit(ullLow, ullHigh, MIB / 4,
                                               [&](unsigned long long ullLimit)
                                               { return reachedTheLayer(fRun(ullLimit)); }));
  EXPECT_EQ(cResult.strOut, BANNER);
  expectFailedCheck(cResult, 251,
                    "DRAVAnalyser: cannot allocate 2097152 bytes for the weights of layer 1\n");
}
} // namespace
