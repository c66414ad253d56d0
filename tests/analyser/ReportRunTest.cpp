// Reports: where one cannot be written, the run fails and says why.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "DeviceNodes.h"
#include "Expectations.h"
#include "ListFixtures.h"

namespace
{
// The run fails at the first report (release status 251, debug abort) and
// says why on standard error, in both builds before the assertion report.
TEST(Output, ReportThatCannotBeWrittenFailsTheRunAndSaysWhy)
{
  const std::string strDetail = "DRAVAnalyser: cannot write the report of layer 1 on standard "
                                "output: ";
  {
    SCOPED_TRACE("standard output closed");
    TempFolder cFolder;
    writeScenario(cFolder, threeLayersDroppingFrame0());
    RunHooks cClosed;
    cClosed.fInChild = [] { close(STDOUT_FILENO); };
    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"}, "", ChildLimit{}, cClosed);
    expectFailedCheck(cResult, 251, strDetail + strerror(EBADF) + "\n");
    EXPECT_FALSE(cFolder.exists(decisionsName(1))) << "the layer whose report was lost has no list";
  }
  SCOPED_TRACE("standard output on a full device of the test's own");
  TempFolder        cFolder;
  const std::string strUnusable = makeDeviceNode(cFolder.file("full"), DeviceNode::FULL);
  if (!strUnusable.empty())
  {
    GTEST_SKIP() << "standard output closed passed; on a full device: " << strUnusable;
  }
  writeScenario(cFolder, threeLayersDroppingFrame0());
  const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"}, cFolder.file("full"));
  expectFailedCheck(cResult, 251, strDetail + strerror(ENOSPC) + "\n");
  EXPECT_FALSE(cFolder.exists(decisionsName(1))) << "the layer whose report was lost has no list";
  EXPECT_TRUE(isDeviceNode(cFolder.file("full"), DeviceNode::FULL)) << "a full device still";
}

TEST(Output, EverythingPrintedReachesARedirectedStandardOutput)
{
  // A failed check aborts the debug build; what came before must not be
  // lost in a buffer. The release build exits with 251 after the same text.
  TempFolder cFolder;
  writeScenario(cFolder,
                {"2",
                 "1",
                 "1",
                 {layerFromPairs("1.0", "1", {{4, 4}}), layerFromPairs("nan", "1", {{6, 7}})}});
  const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"}, cFolder.file("out.txt"));
  EXPECT_EQ(cFolder.read("out.txt"),
            BANNER + std::string("\n Error : The tolerance budget is out of range on layer 1\n"));
  expectFailedCheck(cResult, 251,
                    configDetail(15,
                                 "tolerable ratio nan of layer 1 times its anchor bits 10 gives "
                                 "a budget of nan, outside the 32-bit range"));
}

// A report past the file size limit (ulimit -f) ends the run by SIGXFSZ,
// as any program's output does. A list written before it ignores SIGXFSZ
// only while it is written (a list past the limit fails with a reason), and
// gives the signal back as it was: after layer 1's list, layer 2's report
// ends the run as layer 1's would have.
TEST(Output, ReportPastTheFileSizeLimitEndsTheRunBySigxfsz)
{
  const std::string strLayer1 = BANNER + twoLayerReport();
  const std::string strWhole =
      strLayer1 + reportText(2, 5600, "110.00", 5900, "105.36", 4300, "76.79");
  const struct
  {
    const char* pcName;
    size_t      uiLimit; ///< bytes a file may hold
    bool        bList1;  ///< layer 1's list is written first
  } acCases[] = {
      {"within layer 1's report, before any list", std::string(BANNER).size() + 10, false},
      {"within layer 2's report, after layer 1's list", strLayer1.size() + 10, true},
  };
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    ASSERT_LT(rcCase.uiLimit, strWhole.size());
    TempFolder cFolder;
    writeScenario(cFolder, threeLayerScenario());
    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"}, cFolder.file("out.txt"),
                                          ChildLimit{RLIMIT_FSIZE, rcCase.uiLimit});
    EXPECT_EQ(cResult.iSignal, SIGXFSZ) << "exit status " << cResult.iExitStatus << ", "
                                        << cResult.strErr;
    EXPECT_EQ(cFolder.read("out.txt"), strWhole.substr(0, rcCase.uiLimit));
    EXPECT_EQ(cFolder.exists(decisionsName(1)), rcCase.bList1);
    if (rcCase.bList1)
    {
      EXPECT_EQ(cFolder.read(decisionsName(1)), "0\n");
    }
    EXPECT_FALSE(cFolder.exists(decisionsName(2)));
  }
}
} // namespace
