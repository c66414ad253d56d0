// A knapsack that cannot get its memory says on standard error what it
// could not have, and ends as a failed check: an abort in the debug build,
// status 251 (the run failed) in the release build. The program runs under
// an address-space limit set here; where the limit cannot apply (a
// sanitizer build reserves far more address space, an emulator runs the
// program), the test is skipped and says why.
#include <cstdio>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

#include "Expectations.h"

namespace
{
// Room for the program and its tables, not for the knapsack's decision bits.
const rlim_t LIMIT_BYTES = rlim_t(40) << 20;

// Address space this process maps now, from /proc/self/status; 0 if unknown.
unsigned long long mappedBytes()
{
  std::ifstream cStatus("/proc/self/status");
  for (std::string strLine; std::getline(cStatus, strLine);)
  {
    unsigned long long ullKiB = 0;
    if (sscanf(strLine.c_str(), "VmSize: %llu kB", &ullKiB) == 1)
    {
      return ullKiB << 10;
    }
  }
  return 0;
}

// Runs the analyser with this process's soft address-space limit lowered to
// uiBytes, which the program inherits; the limit is restored at once after.
RunResult runAnalyserWithin(rlim_t uiBytes, const TempFolder& rcFolder,
                            const std::vector<std::string>& astrArgs)
{
  struct rlimit cOld;
  getrlimit(RLIMIT_AS, &cOld);
  struct rlimit cLowered = cOld;
  cLowered.rlim_cur = uiBytes;
  if (setrlimit(RLIMIT_AS, &cLowered) != 0)
  {
    throw std::runtime_error("setrlimit failed");
  }
  RunResult cResult = runAnalyser(rcFolder, astrArgs);
  setrlimit(RLIMIT_AS, &cOld);
  return cResult;
}

// 65,536 equal candidates (weight 1, price 999) over 65,536 frames: the
// anchor is 131,072,000, the ratio 1 + 2^-12 leaves 32,000 of the budget
// and no halving, and half of the candidates fit. Every bound meets the
// fill, so the reduction fixes none: the table needs its full 64 MiB of
// decision bits.
Scenario tiedLayerScenario()
{
  const size_t                                       uiFrames = 65536;
  const std::vector<std::pair<long long, long long>> aBase(uiFrames, {1000, 1000});
  const std::vector<std::pair<long long, long long>> aHigh(uiFrames, {1000, 1001});
  return {"2",
          std::to_string(uiFrames),
          "1",
          {layerFromPairs("1.0", "1", aBase), layerFromPairs("1.000244140625", "1", aHigh)}};
}

TEST(KnapsackOutOfMemory, SaysWhatItCouldNotHave)
{
  if (mappedBytes() == 0 || mappedBytes() + (rlim_t(16) << 20) > LIMIT_BYTES)
  {
    GTEST_SKIP() << "this test process maps " << (mappedBytes() >> 20)
                 << " MiB already (a sanitizer build or an emulator?): a limit of "
                 << (LIMIT_BYTES >> 20) << " MiB cannot be set around the program here";
  }
  TempFolder      cFolder;
  const RunResult cUsage = runAnalyserWithin(LIMIT_BYTES, cFolder, {});
  if (cUsage.iExitStatus != 1)
  {
    GTEST_SKIP() << "the analyser does not start under a limit of " << (LIMIT_BYTES >> 20)
                 << " MiB here (a sanitizer build or an emulator?)";
  }
  writeScenario(cFolder, tiedLayerScenario());
  const RunResult cResult = runAnalyserWithin(LIMIT_BYTES, cFolder, {"cfg.txt"});

  EXPECT_EQ(cResult.strOut, BANNER);
  const std::regex  cDetail("DRAVAnalyser: cannot allocate ([0-9]+) bytes for the knapsack of "
                             "65536 candidates at capacity 32000\n");
  std::smatch       cMatch;
  const std::string strFirstLine = cResult.strErr.substr(0, cResult.strErr.find('\n') + 1);
  GTEST_ASSERT_TRUE(std::regex_match(strFirstLine, cMatch, cDetail)) << cResult.strErr;
  // What failed is far beyond the program's own tables: the decision bits.
  EXPECT_GT(std::stoull(cMatch[1].str()), 16ull << 20) << cResult.strErr;
  EXPECT_FALSE(cFolder.exists(decisionsName(1)));
#ifdef NDEBUG
  EXPECT_EQ(cResult.iExitStatus, 251);
  EXPECT_EQ(cResult.strErr, strFirstLine);
#else
  EXPECT_EQ(cResult.iSignal, SIGABRT);
  EXPECT_NE(cResult.strErr.find(ASSERTION_TEXT), std::string::npos) << cResult.strErr;
#endif
}
} // namespace
