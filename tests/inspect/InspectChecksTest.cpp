// DRAVInspect's checks end to end: one row per mistake, with the findings
// it must print on standard error, one a line naming the file, the line and
// the value, and its status: 0 when nothing is flagged, 1 when something
// is, 2 on a usage error.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "AnalyserLibrary.h"
#include "DeviceNodes.h"
#include "Expectations.h"
#include "ListFixtures.h"

namespace
{
// What standard output holds: the whole table, only its header (the first
// layer was refused), or nothing (refused before any layer).
enum Table
{
  WHOLE_TABLE,
  HEADER_ONLY,
  NO_TABLE
};

struct CheckCase
{
  const char*                            pcName;
  std::function<void(const TempFolder&)> fSetUp;
  std::vector<std::string>               astrArgs;
  std::string                            strExpectedErr;
  int                                    iStatus;
  Table                                  eTable;
  int iClosed = -1; ///< a descriptor closed in the run, whatever the test was given open
};

// A finding about line iLine of cfg.txt.
std::string finding(int iLine, const std::string& strWhat)
{
  return configDetail(iLine, strWhat, "DRAVInspect");
}

// The two-layer scenario with one text of its configuration replaced (the
// layer count on line 3, frames on 4, input rate on 5; layer L's ratio on
// line 8 + 7L, its rate on 9 + 7L, its files without and with inter-layer
// prediction and its list on the three lines after).
std::function<void(const TempFolder&)> edited(const std::string& strFrom, const std::string& strTo)
{
  return [=](const TempFolder& rcFolder)
  {
    writeScenario(rcFolder, twoLayerScenario());
    rcFolder.write("cfg.txt", replaced(configText(twoLayerScenario()), strFrom, strTo));
  };
}

// The two-layer scenario with one of its bit count files written anew.
std::function<void(const TempFolder&)> withFile(const std::string& strName,
                                                const std::string& strContent)
{
  return [=](const TempFolder& rcFolder)
  {
    writeScenario(rcFolder, twoLayerScenario());
    rcFolder.write(strName, strContent);
  };
}

// A case that cannot be set up here (a device node needs the superuser), and why.
struct CaseSkipped
{
  std::string strReason;
};

// The set-up, then a full device of the case's own named strNode.
std::function<void(const TempFolder&)>
withFullDevice(const std::function<void(const TempFolder&)>& fSetUp, const std::string& strNode)
{
  return [=](const TempFolder& rcFolder)
  {
    fSetUp(rcFolder);
    const std::string strUnusable = makeDeviceNode(rcFolder.file(strNode), DeviceNode::FULL);
    if (!strUnusable.empty())
    {
      throw CaseSkipped{strUnusable};
    }
  };
}

// The two-layer scenario under the label _X: its bit count files under
// their labelled names, its configuration with layer 1's list renamed.
std::function<void(const TempFolder&)> labelledWithList(const std::string& strList)
{
  return [=](const TempFolder& rcFolder)
  {
    writeScenario(rcFolder, twoLayerScenario());
    for (size_t uiLayer = 0; uiLayer < 2; uiLayer++)
    {
      for (const std::string& strName : {withName(uiLayer), withoutName(uiLayer)})
      {
        rcFolder.write(insertFileLabel(strName, "_X"), rcFolder.read(strName));
      }
    }
    rcFolder.write("cfg.txt", replaced(configText(twoLayerScenario()), decisionsName(1), strList));
  };
}

const std::string RATIO_1 = "1.1       tolerable";
const std::string RATE_0 = "15         frame";
const std::string RATE_1 = "30         frame";
const std::string FRAMES = "4        number of frames";
const std::string INPUT_RATE = "30         input frame rate";

// Layer L's file without (bWith false) or with inter-layer prediction holds
// strHolds, for strPictures: strEffect.
std::string lengthFinding(int iLayer, bool bWith, const std::string& strHolds,
                          const std::string& strEffect)
{
  return finding(fileLine(iLayer, bWith), lengthText(iLayer, bWith, strHolds, strEffect));
}

// What a file with two values missing makes of the last two of its pictures.
std::string twoMissing(int iFirst, int iLast)
{
  return "2 values are missing, which may be anywhere: every picture after a missing value is "
         "read with a later picture's bits, and pictures " +
         std::to_string(iFirst) + " to " + std::to_string(iLast) + " as 0 bits";
}

std::vector<CheckCase> checkCases()
{
  const auto writes = [](const TempFolder& rcFolder)
  { writeScenario(rcFolder, twoLayerScenario()); };
  return {
      {"nothing to flag", writes, {"cfg.txt"}, "", 0, WHOLE_TABLE},

      // Ratios of an enhancement layer written as a percentage; the base
      // layer's ratio is never used.
      {"a ratio of 5 for 1.05",
       edited(RATIO_1, "5"),
       {"cfg.txt"},
       finding(15, "ratio 5 of layer 1: did you mean 1.05?"),
       1,
       WHOLE_TABLE},
      {"a ratio of 103 for 1.03",
       edited(RATIO_1, "103"),
       {"cfg.txt"},
       finding(15, "ratio 103 of layer 1: did you mean 1.03?"),
       1,
       WHOLE_TABLE},
      {"a ratio of 2",
       edited(RATIO_1, "2.0"),
       {"cfg.txt"},
       finding(15, "ratio 2 of layer 1: did you mean 1.02?"),
       1,
       WHOLE_TABLE},
      {"a base layer's ratio of 5",
       edited("1.0       tolerable", "5"),
       {"cfg.txt"},
       "",
       0,
       WHOLE_TABLE},

      // Values the reader takes only the start of.
      {"a ratio with a decimal comma",
       edited(RATIO_1, "1,1"),
       {"cfg.txt"},
       finding(15,
               "tolerable ratio of layer 1 is read as 1: \",1\" after it is taken for a comment"),
       1,
       WHOLE_TABLE},
      {"an input rate with a fraction",
       edited(INPUT_RATE, "30.5"),
       {"cfg.txt"},
       finding(5, "input frame rate is read as 30: \".5\" after it is taken for a comment"),
       1,
       WHOLE_TABLE},
      // 59.94 and 29.97 read as 59 and 29, which the analyser then refuses.
      {"rates of 29.97 and 59.94",
       [](const TempFolder& rcFolder)
       {
         writeScenario(rcFolder, twoLayerScenario());
         std::string strConfig = configText(twoLayerScenario());
         strConfig = replaced(strConfig, INPUT_RATE, "60");
         strConfig = replaced(strConfig, RATE_0, "29.97");
         rcFolder.write("cfg.txt", replaced(strConfig, RATE_1, "59.94"));
       },
       {"cfg.txt"},
       finding(9, "frame rate of layer 0 is read as 29: \".97\" after it is taken for a comment") +
           finding(16,
                   "frame rate of layer 1 is read as 59: \".94\" after it is taken for a comment") +
           finding(9, "frame rate 29 of layer 0 does not divide the input frame rate 60"),
       1,
       NO_TABLE},

      // File lengths against the frame count and the rates: layer 0 holds
      // every second frame index, layer 1 every one.
      {"a frame count larger than the files",
       edited(FRAMES, "8"),
       {"cfg.txt"},
       lengthFinding(0, false, "2 values for 4 pictures", twoMissing(3, 4)) +
           lengthFinding(0, true, "2 values for 4 pictures", twoMissing(3, 4)) +
           lengthFinding(1, false, "4 values for 8 pictures",
                         "4 values are missing, which may be "
                         "anywhere: every picture after a missing value is read with a "
                         "later picture's bits, and pictures 5 to 8 as 0 bits") +
           lengthFinding(1, true, "4 values for 8 pictures",
                         "4 values are missing, which may be "
                         "anywhere: every picture after a missing value is read with a "
                         "later picture's bits, and pictures 5 to 8 as 0 bits"),
       1,
       WHOLE_TABLE},
      // 2 is the number of layer 0's pictures, not of the input's frames.
      {"a frame count that is a layer's own",
       edited(FRAMES, "2"),
       {"cfg.txt"},
       lengthFinding(0, false, "2 values for 1 picture", "what follows value 1 is never read") +
           lengthFinding(0, true, "2 values for 1 picture", "what follows value 1 is never read") +
           finding(4, "frame count 2 is the number of values in each bit count file of layer 0, "
                      "but it counts frames at the input frame rate: at step 2 the layer has 1 "
                      "picture") +
           lengthFinding(1, false, "4 values for 2 pictures",
                         "what follows value 2 is never read") +
           lengthFinding(1, true, "4 values for 2 pictures", "what follows value 2 is never read"),
       1,
       WHOLE_TABLE},
      // One frame: every layer has one picture, whatever its step, and
      // files of one value each are right.
      {"a frame count of 1 with a layer at step 2",
       [](const TempFolder& rcFolder)
       {
         writeScenario(rcFolder, Scenario{"2",
                                          "1",
                                          "30",
                                          {layerFromPairs("1.0", "15", {{1000, 1000}}),
                                           layerFromPairs("1.1", "30", {{800, 1100}})}});
       },
       {"cfg.txt"},
       "",
       0,
       WHOLE_TABLE},
      {"a file with more values than pictures",
       withFile(withName(1), "800\n300\n700\n300\n1\n2\n"),
       {"cfg.txt"},
       lengthFinding(1, true, "6 values for 4 pictures", "what follows value 4 is never read"),
       1,
       WHOLE_TABLE},
      {"text after the values a layer needs",
       withFile(withName(1), "800\n300\n700\n300\nend\n"),
       {"cfg.txt"},
       lengthFinding(1, true, "4 values and then \"end\" on line 5 for 4 pictures",
                     "what follows value 4 is never read"),
       1,
       WHOLE_TABLE},

      // One file for both counts: every shared picture of an enhancement
      // layer would drop prediction at no cost; the base layer has no layer below.
      {"one file for both counts of layer 1",
       edited(withName(1), "./" + withoutName(1)),
       {"cfg.txt"},
       finding(18, "the bit count file with inter-layer prediction of layer 1 \"./l1_without.txt\" "
                   "is also its file without it \"l1_without.txt\" (line 17): every shared picture "
                   "would drop inter-layer prediction at no cost"),
       1,
       WHOLE_TABLE},
      {"one file for both counts of the base layer",
       edited(withName(0), withoutName(0)),
       {"cfg.txt"},
       "",
       0,
       WHOLE_TABLE},

      // What the analyser refuses: its own detail lines.
      {"a ratio of 0.05 for 5 %",
       edited(RATIO_1, "0.05"),
       {"cfg.txt"},
       finding(15, "tolerable ratio 0.05 of layer 1 is below 1.0"),
       1,
       NO_TABLE},
      {"a rate that is no multiple of the rate below",
       edited(RATE_1, "20"),
       {"cfg.txt"},
       finding(16, "frame rate 20 of layer 1 is no multiple of the frame rate 15 of layer 0"),
       1,
       NO_TABLE},
      {"a decision list that is the configuration",
       edited(decisionsName(1), "cfg.txt"),
       {"cfg.txt"},
       finding(19, "a decision list may not be the configuration file \"cfg.txt\": writing the "
                   "list would overwrite it"),
       1,
       NO_TABLE},
      // Lists that hold nothing to lose, or go after what a stream holds.
      {"decision lists on the analyser's standard output",
       edited(decisionsName(1), "/dev/stdout"),
       {"cfg.txt"},
       "",
       0,
       WHOLE_TABLE},
      {"a decision list that is a FIFO",
       [](const TempFolder& rcFolder)
       {
         writeScenario(rcFolder, twoLayerScenario());
         ASSERT_EQ(mkfifo(rcFolder.file("list.fifo").c_str(), 0600), 0);
         rcFolder.write("cfg.txt",
                        replaced(configText(twoLayerScenario()), decisionsName(1), "list.fifo"));
       },
       {"cfg.txt"},
       "",
       0,
       WHOLE_TABLE},
      // Lists the analyser would fail to write, told without writing them.
      {"a decision list in a missing folder",
       edited(decisionsName(1), "missing/l1.txt"),
       {"cfg.txt"},
       finding(19, "cannot open the decision list of layer 1 \"missing/l1.txt\": No such file or "
                   "directory"),
       1,
       WHOLE_TABLE},
      {"a decision list that is a folder",
       edited(decisionsName(1), "."),
       {"cfg.txt"},
       finding(19, "cannot open the decision list of layer 1 \".\": Is a directory"),
       1,
       WHOLE_TABLE},
      {"a decision list on a descriptor that is not open",
       edited(decisionsName(1), "/dev/fd/9"),
       {"cfg.txt"},
       finding(19, "cannot open the decision list of layer 1 \"/dev/fd/9\": Bad file descriptor"),
       1,
       WHOLE_TABLE,
       9},
      {"a decision list on a full device",
       withFullDevice(edited(decisionsName(1), "full"), "full"),
       {"cfg.txt"},
       finding(19, "cannot write the decision list of layer 1 \"full\": No space left on device"),
       1,
       WHOLE_TABLE},
      {"a missing bit count file",
       [](const TempFolder& rcFolder)
       {
         writeScenario(rcFolder, twoLayerScenario());
         std::remove(rcFolder.file(withName(1)).c_str());
       },
       {"cfg.txt"},
       "DRAVInspect: bit count file \"l1_with.txt\" (layer 1, with inter-layer prediction): cannot "
       "open: No such file or directory\n",
       1,
       NO_TABLE},
      // A value ends at its first character that is no digit: "7OO" is 7, then "OO".
      {"a letter O among the digits",
       withFile(withName(1), "800 300 7OO 300"),
       {"cfg.txt"},
       "DRAVInspect: bit count file \"l1_with.txt\" (layer 1, with inter-layer prediction), value "
       "4 "
       "on line 1: \"OO\" is no decimal integer\n",
       1,
       NO_TABLE},
      {"a ratio that is not a number",
       edited(RATIO_1, "nan"),
       {"cfg.txt"},
       finding(15,
               "tolerable ratio nan of layer 1 times its anchor bits 3500 gives a budget of nan, "
               "outside the 32-bit range"),
       1,
       HEADER_ONLY},
      // "./l1_decisions" has its last '.' in its folder: the label lands there.
      {"a label that lands in a folder name",
       labelledWithList("./l1_decisions"),
       {"cfg.txt", "_X"},
       finding(19, "the label \"_X\" goes before the last '.' of \"./l1_decisions\", which is in "
                   "a folder name: the name becomes \"_X./l1_decisions\"") +
           finding(19, "cannot open the decision list of layer 1 \"_X./l1_decisions\": No such "
                       "file or directory"),
       1,
       WHOLE_TABLE},
      {"a label that names missing files",
       writes,
       {"cfg.txt", "_X"},
       "DRAVInspect: bit count file \"l0_with_X.txt\" (layer 0, with inter-layer prediction): "
       "cannot open: No such file or directory\n"
       "DRAVInspect: bit count file \"l0_without_X.txt\" (layer 0, without inter-layer "
       "prediction): cannot open: No such file or directory\n",
       1,
       NO_TABLE},
      {"a configuration that does not exist",
       writes,
       {"missing.cfg"},
       "DRAVInspect: config file \"missing.cfg\": cannot open: No such file or directory\n",
       1,
       NO_TABLE},
      {"a last line without its line feed",
       [](const TempFolder& rcFolder)
       {
         const std::string strConfig = configText(twoLayerScenario());
         rcFolder.write("cfg.txt", strConfig.substr(0, strConfig.size() - 1));
       },
       {"cfg.txt"},
       finding(20, "the file ends before the line feed of this line"),
       1,
       NO_TABLE},
      {"no argument", writes, {}, "usage: DRAVInspect <ConfigFile> [FileLabel]\n", 2, NO_TABLE},
  };
}

void PrintTo(const CheckCase& rcCase, std::ostream* pcStream)
{
  *pcStream << rcCase.pcName;
}

class InspectCheck : public testing::TestWithParam<CheckCase>
{
};

TEST_P(InspectCheck, FlagsItsMistakeOnALineOfItsOwn)
{
  const CheckCase& rcCase = GetParam();
  TempFolder       cFolder;
  try
  {
    rcCase.fSetUp(cFolder);
  }
  catch (const CaseSkipped& rcSkipped)
  {
    GTEST_SKIP() << rcSkipped.strReason;
  }
  const auto aBefore = snapshot(cFolder);
  RunHooks   cHooks;
  cHooks.fInChild = [iClosed = rcCase.iClosed]
  {
    if (iClosed >= 0 && close(iClosed) != 0 && errno != EBADF)
    {
      _exit(127);
    }
  };
  const RunResult cResult = runInspect(cFolder, rcCase.astrArgs, "", ChildLimit{}, cHooks);
  expectExit(cResult, rcCase.iStatus, rcCase.strExpectedErr);
  const std::string strHeader = cResult.strOut.substr(0, cResult.strOut.find('\n') + 1);
  switch (rcCase.eTable)
  {
  case WHOLE_TABLE:
    EXPECT_EQ(strHeader.substr(0, 12), "layer\tframe\t");
    EXPECT_EQ(summaryOfLayer(readTable(cResult.strOut), 1).count("anchor"), 1u);
    break;
  case HEADER_ONLY:
    EXPECT_EQ(cResult.strOut, strHeader);
    EXPECT_EQ(strHeader.substr(0, 12), "layer\tframe\t");
    break;
  default:
    EXPECT_EQ(cResult.strOut, "");
  }
  // The inspection writes no list, nor any other file, and opens no device for writing.
  EXPECT_FALSE(cFolder.exists(decisionsName(1)));
  EXPECT_EQ(snapshot(cFolder), aBefore);
}

INSTANTIATE_TEST_SUITE_P(Mistakes, InspectCheck, testing::ValuesIn(checkCases()),
                         rowName<CheckCase>);

TEST(InspectCommandLine, HelpAndVersionOnStandardOutput)
{
  TempFolder      cFolder;
  const RunResult cHelp = runInspect(cFolder, {"--help"});
  expectExit(cHelp, 0);
  EXPECT_EQ(cHelp.strOut.substr(0, cHelp.strOut.find('\n') + 1),
            "usage: DRAVInspect <ConfigFile> [FileLabel]\n");
  EXPECT_NE(cHelp.strOut.find("man DRAVInspect"), std::string::npos) << cHelp.strOut;
  const RunResult cVersion = runInspect(cFolder, {"--version"});
  expectExit(cVersion, 0);
  EXPECT_EQ(cVersion.strOut, std::string("DRAVInspect (DRAV) ") + DRAV_VERSION + "\n");
  // A configuration of that name is reached through a folder.
  EXPECT_EQ(runInspect(cFolder, {"./--help"}).strErr,
            "DRAVInspect: config file \"./--help\": cannot open: No such file or directory\n");
}

// Standard output on a full device: the table, the help and the version
// are all lost at the one flush at the end, which must fail the run.
TEST(InspectOutput, StandardOutputThatCannotBeWrittenIsStatus2)
{
  for (const char* pcArgument : {"cfg.txt", "--help", "--version"})
  {
    SCOPED_TRACE(pcArgument);
    TempFolder        cFolder;
    const std::string strUnusable = makeDeviceNode(cFolder.file("full"), DeviceNode::FULL);
    if (!strUnusable.empty())
    {
      GTEST_SKIP() << strUnusable;
    }
    writeScenario(cFolder, twoLayerScenario());
    const RunResult cResult = runInspect(cFolder, {pcArgument}, cFolder.file("full"));
    expectExit(cResult, 2, "DRAVInspect: cannot write the table: No space left on device\n");
    EXPECT_TRUE(isDeviceNode(cFolder.file("full"), DeviceNode::FULL));
  }
}

// A bit count file that is a FIFO is read once, as far as its layer needs:
// its writer gives the layer's values, then one more every 10 ms for about
// two seconds, then waits to give them all once more to a reader that
// opens it again. An inspection that read on would count the extra values;
// one that opened it again would find the writer there.
TEST(InspectInput, FifoBitCountFileIsReadOnceUpToTheValuesItsLayerNeeds)
{
  TempFolder cFolder;
  writeScenario(cFolder, twoLayerScenario());
  const std::string strFifo = cFolder.file(withName(1));
  const std::string strValues = cFolder.read(withName(1));
  removePath(strFifo);
  ASSERT_EQ(mkfifo(strFifo.c_str(), 0600), 0);
  const std::string strReopened = cFolder.file("opened twice");
  const pid_t       iWriter = fork();
  ASSERT_GE(iWriter, 0);
  if (iWriter == 0)
  {
    signal(SIGPIPE, SIG_IGN);
    int  iFifo = open(strFifo.c_str(), O_WRONLY);
    bool bWritten =
        write(iFifo, strValues.data(), strValues.size()) == static_cast<ssize_t>(strValues.size());
    for (int i = 0; i < 200 && bWritten; i++)
    {
      usleep(10000);
      bWritten = write(iFifo, "1\n", 2) == 2;
    }
    close(iFifo);
    iFifo = open(strFifo.c_str(), O_WRONLY);
    writeFile(strReopened, "yes");
    bWritten = write(iFifo, strValues.data(), strValues.size()) > 0;
    close(iFifo);
    _exit(bWritten ? 0 : 1);
  }
  const RunResult cResult = runInspect(cFolder, {"cfg.txt"});
  kill(iWriter, SIGKILL);
  waitpid(iWriter, nullptr, 0);
  expectExit(cResult, 0);
  EXPECT_EQ(listsOfTable(readTable(cResult.strOut)), std::vector<std::string>{"0\n"});
  EXPECT_FALSE(fileExists(strReopened));
}

// A run that memory fails, wherever it fails, ends with status 2, its last
// line on standard error the one that says so ("DRAVInspect: cannot
// allocate ..."), in both builds; where the configuration itself cannot be
// opened or read for it, with that finding (status 1), as the analyser
// refuses it. One that memory did not fail prints the whole table and
// nothing else. Never the debug build's abort or another signal.
void expectEndedForWantOfMemory(const RunResult& rcResult, const std::string& strTable)
{
  EXPECT_EQ(rcResult.iSignal, 0) << rcResult.strErr;
  if (rcResult.iExitStatus == 0)
  {
    EXPECT_EQ(rcResult.strOut, strTable);
    EXPECT_EQ(rcResult.strErr, "");
    return;
  }
  const std::string strConfig = "DRAVInspect: config file \"cfg.txt\"";
  if (rcResult.iExitStatus == 1 && rcResult.strErr.rfind(strConfig, 0) == 0)
  {
    EXPECT_TRUE(rcResult.strErr.find("Cannot allocate memory") != std::string::npos ||
                rcResult.strErr.find("no memory") != std::string::npos)
        << rcResult.strErr;
    EXPECT_EQ(rcResult.strOut, "");
    return;
  }
  EXPECT_EQ(rcResult.iExitStatus, 2) << rcResult.strErr;
  const size_t      uiLastLine = rcResult.strErr.rfind('\n', rcResult.strErr.size() - 2);
  const std::string strLast =
      rcResult.strErr.substr(uiLastLine == std::string::npos ? 0 : uiLastLine + 1);
  EXPECT_EQ(strLast.rfind("DRAVInspect: cannot allocate ", 0), 0u) << rcResult.strErr;
}

// A table the address space cannot hold, in both builds; then the data
// limit a page at a time, from where the program does not even start to
// where the whole table is printed.
TEST(InspectMemory, RunningOutEndsWithItsLineAndStatus2)
{
  const unsigned long long ullLimit = 96ULL << 20;
  const std::string        strUnusable = addressSpaceLimitUnusable(ullLimit);
  if (!strUnusable.empty())
  {
    GTEST_SKIP() << strUnusable;
  }
  TempFolder cFolder;
  writeScenario(cFolder, twoLayerScenario());
  cFolder.write("big.cfg", replaced(configText(twoLayerScenario()), FRAMES, "16777216"));
  const RunResult cResult = runInspect(cFolder, {"big.cfg"}, "", addressSpaceLimit(ullLimit));
  // 2^24 pairs of two 4-byte counts.
  expectExit(cResult, 2,
             "DRAVInspect: cannot allocate 134217728 bytes for the bit pairs of layer 0\n");
  EXPECT_EQ(cResult.strOut, "");

  const std::string strTable = runInspect(cFolder, {"cfg.txt"}).strOut;
  bool              bRanThrough = false;
  for (unsigned long long ullData = 64 << 10; ullData <= 4 << 20 && !bRanThrough; ullData += 4096)
  {
    SCOPED_TRACE("data limit " + std::to_string(ullData));
    const RunResult cLimited =
        runInspect(cFolder, {"cfg.txt"}, "", ChildLimit{RLIMIT_DATA, ullData});
    if (cLimited.iSignal == 0 && cLimited.iExitStatus == 127 &&
        cLimited.strErr.rfind("DRAVInspect: ", 0) != 0)
    {
      continue; // the loader could not start the program
    }
    expectEndedForWantOfMemory(cLimited, strTable);
    bRanThrough = cLimited.iExitStatus == 0 && cLimited.iSignal == 0;
  }
  EXPECT_TRUE(bRanThrough) << "the table is whole under 4 MiB of data";
}

// Allocation by allocation: each in turn is the one that fails, then each
// in turn the first of those that all fail, by a library preloaded into the
// program (where it loads libraries).
TEST(InspectMemory, EveryAllocationThatFailsEndsWithItsLineAndStatus2)
{
  const std::string strUnusable = preloadUnusable();
  if (!strUnusable.empty())
  {
    GTEST_SKIP() << strUnusable;
  }
  TempFolder cFolder;
  writeScenario(cFolder, twoLayerScenario());
  const std::string strTable = runInspect(cFolder, {"cfg.txt"}).strOut;
  auto              fRun = [&](const char* pcVariable, long lAllocation)
  {
    RunHooks cHooks;
    cHooks.fInChild = [pcVariable, lAllocation]
    {
      setenv("LD_PRELOAD", DRAV_FAILING_ALLOCATIONS, 1);
      setenv(pcVariable, std::to_string(lAllocation).c_str(), 1);
    };
    return runInspect(cFolder, {"cfg.txt"}, "", ChildLimit{}, cHooks);
  };
  const RunResult   cCounted = fRun("DRAV_COUNT_ALLOCATIONS", 1);
  const std::string strCount = "allocations: ";
  const size_t      uiAt = cCounted.strErr.rfind(strCount);
  if (uiAt == std::string::npos)
  {
    GTEST_SKIP() << "the program takes no preloaded library here";
  }
  const long lAllocations = std::stol(cCounted.strErr.substr(uiAt + strCount.size()));
  for (const char* pcVariable : {"DRAV_FAIL_ALLOCATION_AT", "DRAV_FAIL_ALLOCATIONS_FROM"})
  {
    for (long lAllocation = 1; lAllocation <= lAllocations; lAllocation++)
    {
      SCOPED_TRACE(std::string(pcVariable) + "=" + std::to_string(lAllocation));
      expectEndedForWantOfMemory(fRun(pcVariable, lAllocation), strTable);
    }
  }
}
} // namespace
