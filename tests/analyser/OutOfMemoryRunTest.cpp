// Memory that cannot be had, under an address-space or data limit set for
// the run, or allocations made to fail: the status stays that of the
// failing step, and standard error says what was missing and how much.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>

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
  // The empty files are told of once they are read, before the layer's work.
  std::string strWarnings;
  for (const int iLayer : {0, 1})
  {
    for (const bool bWith : {false, true})
    {
      strWarnings += configWarning(
          fileLine(iLayer, bWith),
          lengthText(iLayer, bWith,
                     iLayer == 0 ? "0 values for 524288 pictures" : "0 values for 1048576 pictures",
                     "every picture is read as 0 bits"));
    }
  }
  expectFailedCheck(cResult, 251,
                    strWarnings +
                        "DRAVAnalyser: cannot allocate 2097152 bytes for the weights of layer 1\n");
}

// A run that memory fails, wherever it fails (a table, an object, the text of
// a name or a message), says so on standard error, "DRAVAnalyser: cannot
// allocate ..." or a reason that names the memory, and ends as its step
// ends: the debug build by the abort of a failed check, the release build
// with a status of its table. The C++ runtime's own end ("terminate called
// ...") is never one of them, nor another signal. A run that memory did not
// fail prints the example's report and ends with 0.
void expectEndedForWantOfMemory(const RunResult& rcResult, const std::string& strReport,
                                const std::string& strWhere)
{
  SCOPED_TRACE(strWhere);
  if (rcResult.iSignal == 0 && rcResult.iExitStatus == 0)
  {
    EXPECT_EQ(rcResult.strOut, strReport);
    EXPECT_EQ(rcResult.strErr, "");
    return;
  }
  const bool bNamed = rcResult.strErr.rfind("DRAVAnalyser: cannot allocate ", 0) == 0 ||
                      rcResult.strErr.find("Cannot allocate memory") != std::string::npos ||
                      rcResult.strErr.find("no memory") != std::string::npos;
  EXPECT_TRUE(bNamed) << rcResult.strErr;
  EXPECT_EQ(rcResult.strErr.find("terminate called"), std::string::npos) << rcResult.strErr;
  if (rcResult.iExitStatus == 1)
  {
    return; // the configuration could not be read
  }
#ifdef NDEBUG
  EXPECT_GE(rcResult.iExitStatus, 249) << rcResult.strErr;
  EXPECT_LE(rcResult.iExitStatus, 255) << rcResult.strErr;
#else
  EXPECT_EQ(rcResult.iSignal, SIGABRT) << rcResult.strErr;
#endif
}

// The shipped example, and its report as a run with all the memory it needs prints it.
std::string copyExample(const TempFolder& rcFolder)
{
  std::filesystem::copy(DRAV_EXAMPLES_DIR, rcFolder.path(),
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
  const RunResult cResult = runAnalyser(rcFolder, {"three_layers.cfg"});
  EXPECT_EQ(cResult.iExitStatus, 0);
  return cResult.strOut;
}

// The data limit (ulimit -d) a page at a time, from where the program does
// not even start to where the example runs through: the runtime's reserve
// for exceptions, taken at start, is missing in a band of the lower limits.
TEST(OutOfMemory, EveryDataLimitEndsWithTheLineThatSaysSo)
{
  const std::string strUnusable = dataLimitUnusable(4 * MIB);
  if (!strUnusable.empty())
  {
    GTEST_SKIP() << strUnusable;
  }
  TempFolder        cFolder;
  const std::string strReport = copyExample(cFolder);
  int               iStarted = 0;
  bool              bRanThrough = false;
  for (unsigned long long ullLimit = 64 << 10; ullLimit <= 4 * MIB && !bRanThrough;
       ullLimit += 4096)
  {
    const RunResult cResult =
        runAnalyser(cFolder, {"three_layers.cfg"}, "", ChildLimit{RLIMIT_DATA, ullLimit});
    if (cResult.strOut.rfind(BANNER, 0) != 0)
    {
      continue; // the loader or the C library could not start the program
    }
    iStarted++;
    expectEndedForWantOfMemory(cResult, strReport, std::to_string(ullLimit) + " bytes of data");
    bRanThrough = cResult.iExitStatus == 0 && cResult.iSignal == 0;
  }
  EXPECT_GT(iStarted, 1) << "some limits let the program start and fail";
  EXPECT_TRUE(bRanThrough) << "the example runs through under 4 MiB of data";
}

// Allocation by allocation: each in turn is the one that fails, then each in
// turn the first of those that all fail, by a library preloaded into a
// program that loads libraries (not a static one).
TEST(OutOfMemory, EveryAllocationThatFailsEndsWithTheLineThatSaysSo)
{
  const std::string strUnusable = preloadUnusable();
  if (!strUnusable.empty())
  {
    GTEST_SKIP() << strUnusable;
  }
  TempFolder        cFolder;
  const std::string strReport = copyExample(cFolder);
  auto              fRun = [&](const char* pcVariable, long lAllocation)
  {
    RunHooks cHooks;
    cHooks.fInChild = [pcVariable, lAllocation]
    {
      setenv("LD_PRELOAD", DRAV_FAILING_ALLOCATIONS, 1);
      setenv(pcVariable, std::to_string(lAllocation).c_str(), 1);
    };
    return runAnalyser(cFolder, {"three_layers.cfg"}, "", ChildLimit{}, cHooks);
  };
  const RunResult   cCounted = fRun("DRAV_COUNT_ALLOCATIONS", 1);
  const std::string strCount = "allocations: ";
  const size_t      uiAt = cCounted.strErr.rfind(strCount);
  if (uiAt == std::string::npos)
  {
    GTEST_SKIP() << "the program takes no preloaded library here (a static program, a "
                    "sanitizer's runtime or an emulator)";
  }
  const long lAllocations = std::stol(cCounted.strErr.substr(uiAt + strCount.size()));
  for (const char* pcVariable : {"DRAV_FAIL_ALLOCATION_AT", "DRAV_FAIL_ALLOCATIONS_FROM"})
  {
    for (long lAllocation = 1; lAllocation <= lAllocations; lAllocation++)
    {
      expectEndedForWantOfMemory(fRun(pcVariable, lAllocation), strReport,
                                 std::string(pcVariable) + "=" + std::to_string(lAllocation));
    }
  }
}
} // namespace
