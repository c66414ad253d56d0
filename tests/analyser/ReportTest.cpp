// Decision list files: where they cannot be written, the run fails.
#include <cerrno>
#include <cstring>
#include <string>

#include "Expectations.h"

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
  } acCases[] = {
      {"no_such_folder/l2.txt", "open", ENOENT},
      {"/dev/full", "write", ENOSPC},
      {".", "open", EISDIR},
  };
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcList);
    TempFolder cFolder;
    writeScenario(cFolder, threeLayers());
    cFolder.write("cfg.txt", configWithList(rcCase.pcList));
    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
    EXPECT_EQ(cResult.strOut.substr(cResult.strOut.size() - 25), "\nCan't open output files\n");
    expectExit(cResult, 248,
               "DRAVAnalyser: cannot " + std::string(rcCase.pcStep) +
                   " the decision list of layer 2 \"" + rcCase.pcList +
                   "\": " + strerror(rcCase.iErrno) + "\n");
    EXPECT_EQ(cFolder.read(decisionsName(1)), "0\n");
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

TEST(Output, ReportLostOnAFullDiskFailsTheRun)
{
  TempFolder cFolder;
  writeScenario(cFolder, threeLayers());
  const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"}, "/dev/full");
  expectFailedCheck(cResult, 251);
  EXPECT_FALSE(cFolder.exists(decisionsName(1))) << "the layer whose report was lost has no list";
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
