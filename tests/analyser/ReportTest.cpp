// Decision lists and reports: where they cannot be written, the run fails.
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

#include "DeviceNodes.h"
#include "Expectations.h"
#include "ListFixtures.h"

namespace
{
// Three layers whose layers 1 and 2 each drop prediction at frame index 0.
Scenario threeLayers()
{
  return {"3",
          "2",
          "2",
          {layerFromPairs("1.0", "1", {{100, 100}}),
           layerFromPairs("1.0", "2", {{50, 40}, {10, 10}}),
           layerFromPairs("1.0", "2", {{50, 40}, {10, 10}})}};
}

std::string configWithList(const std::string& strListOfLayer2)
{
  std::string strConfig = configText(threeLayers());
  strConfig.replace(strConfig.find(decisionsName(2)), decisionsName(2).size(), strListOfLayer2);
  return strConfig;
}

TEST(DecisionList, UnwritableListEndsTheRunWith248AndKeepsTheEarlierLists)
{
  const struct
  {
    const char* pcList;
    const char* pcStep; ///< as the detail line on standard error names it
    int         iErrno;
    bool        bFullDevice; ///< pcList names a full device of the test's own
  } acCases[] = {
      {"no_such_folder/l2.txt", "open", ENOENT, false},
      {"full", "write", ENOSPC, true},
      {".", "open", EISDIR, false},
  };
  std::string strSkipped;
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcList);
    TempFolder        cFolder;
    const std::string strUnusable =
        rcCase.bFullDevice ? makeDeviceNode(cFolder.file(rcCase.pcList), DeviceNode::FULL) : "";
    if (!strUnusable.empty())
    {
      strSkipped = strUnusable;
      continue;
    }
    writeScenario(cFolder, threeLayers());
    cFolder.write("cfg.txt", configWithList(rcCase.pcList));
    const RunResult   cResult = runAnalyser(cFolder, {"cfg.txt"});
    const std::string strListError = LIST_ERROR;
    EXPECT_EQ(cResult.strOut.substr(cResult.strOut.size() - strListError.size()), strListError);
    expectExit(cResult, 248, listDetail(rcCase.pcStep, 2, rcCase.pcList, rcCase.iErrno));
    EXPECT_EQ(cFolder.read(decisionsName(1)), "0\n");
    EXPECT_TRUE(!rcCase.bFullDevice || isDeviceNode(cFolder.file(rcCase.pcList), DeviceNode::FULL))
        << "the full device is one still";
  }
  if (!strSkipped.empty())
  {
    GTEST_SKIP() << "the other rows passed; the row of the full device: " << strSkipped;
  }
}

TEST(DecisionList, EmptyListIsStillCreatedAndAnOldOneEmptied)
{
  TempFolder cFolder;
  // Layer 1 keeps prediction everywhere: its extra bits exceed what it saves.
  writeScenario(cFolder, {"2",
                          "2",
                          "2",
                          {layerFromPairs("1.0", "1", {{100, 100}}),
                           layerFromPairs("1.0", "2", {{50, 400}, {10, 10}})}});
  cFolder.write(decisionsName(1), "stale\n");
  expectExit(runAnalyser(cFolder, {"cfg.txt"}), 0);
  EXPECT_EQ(cFolder.read(decisionsName(1)), "");
}

// The run fails at the first report (release status 251, debug abort) and
// says why on standard error, in both builds before the assertion report.
TEST(Output, ReportThatCannotBeWrittenFailsTheRunAndSaysWhy)
{
  const std::string strDetail = "DRAVAnalyser: cannot write the report of layer 1 on standard "
                                "output: ";
  {
    SCOPED_TRACE("standard output closed");
    TempFolder cFolder;
    writeScenario(cFolder, threeLayers());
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
  writeScenario(cFolder, threeLayers());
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
} // namespace
