// DRAVAnalyser's warnings end to end: each mistake that DRAVInspect flags,
// and the pictures the halvings let past the budget, said on standard error
// as "DRAVAnalyser: warning: ..." before the layers are decided, while
// standard output, the lists and the exit status stay what the run gives
// without them.
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "Expectations.h"
#include "ListFixtures.h"

namespace
{
struct WarningCase
{
  const char*                            pcName;
  std::function<void(const TempFolder&)> fSetUp;
  std::vector<std::string>               astrArgs;
  std::string                            strExpectedOut; ///< after the banner
  std::string                            strExpectedErr;
  int                                    iStatus;      ///< -1: a failed check, status 254
  std::string                            strList = ""; ///< layer 1's list, where it is written
  bool bInspectFlagsThem = true; ///< each warning is one of DRAVInspect's findings
};

// The lines of a stream that begin with strPrefix, without it.
std::vector<std::string> linesAfter(const std::string& strStream, const std::string& strPrefix)
{
  std::vector<std::string> astrLines;
  size_t                   uiStart = 0;
  for (size_t uiEnd = strStream.find('\n'); uiEnd != std::string::npos;
       uiStart = uiEnd + 1, uiEnd = strStream.find('\n', uiStart))
  {
    const std::string strLine = strStream.substr(uiStart, uiEnd - uiStart);
    if (strLine.rfind(strPrefix, 0) == 0)
    {
      astrLines.push_back(strLine.substr(strPrefix.size()));
    }
  }
  return astrLines;
}

const std::string RATIO_1 = "1.1       tolerable";
const std::string FRAMES = "4        number of frames";
const std::string INPUT_RATE = "30         input frame rate";

// The two-layer scenario with one text of its configuration replaced.
std::function<void(const TempFolder&)> edited(const std::string& strFrom, const std::string& strTo)
{
  return [=](const TempFolder& rcFolder)
  {
    writeScenario(rcFolder, twoLayerScenario());
    rcFolder.write("cfg.txt", replaced(configText(twoLayerScenario()), strFrom, strTo));
  };
}

std::function<void(const TempFolder&)> writes(const Scenario& rcScenario)
{
  return [=](const TempFolder& rcFolder) { writeScenario(rcFolder, rcScenario); };
}

std::string lengthWarning(int iLayer, bool bWith, const std::string& strHolds,
                          const std::string& strEffect)
{
  return configWarning(fileLine(iLayer, bWith), lengthText(iLayer, bWith, strHolds, strEffect));
}

// What a file with iMissing values missing makes of its last pictures.
std::string missing(int iMissing, int iPictures)
{
  return std::to_string(iMissing) +
         " values are missing, which may be anywhere: every picture after a missing value is "
         "read with a later picture's bits, and pictures " +
         std::to_string(iPictures - iMissing + 1) + " to " + std::to_string(iPictures) +
         " as 0 bits";
}

std::vector<WarningCase> warningCases()
{
  return {
      {"nothing to warn of",
       writes(twoLayerScenario()),
       {"cfg.txt"},
       twoLayerReport(),
       "",
       0,
       "0\n"},

      // The values as written: the input rate of 30.5 is read as 30, so the
      // run is the scenario's own; 29.97 and 59.94 are said before the check
      // refuses 59 and 29.
      {"an input rate with a fraction",
       edited(INPUT_RATE, "30.5"),
       {"cfg.txt"},
       twoLayerReport(),
       configWarning(5, "input frame rate is read as 30: \".5\" after it is taken for a comment"),
       0,
       "0\n"},
      {"rates of 29.97 and 59.94",
       [](const TempFolder& rcFolder)
       {
         writeScenario(rcFolder, twoLayerScenario());
         std::string strConfig = configText(twoLayerScenario());
         strConfig = replaced(strConfig, INPUT_RATE, "60");
         strConfig = replaced(strConfig, "15         frame", "29.97");
         rcFolder.write("cfg.txt", replaced(strConfig, "30         frame", "59.94"));
       },
       {"cfg.txt"},
       "Invalidated fps parameters\n",
       configWarning(9, "frame rate of layer 0 is read as 29: \".97\" after it is taken for a "
                        "comment") +
           configWarning(16, "frame rate of layer 1 is read as 59: \".94\" after it is taken for "
                             "a comment") +
           configDetail(9, "frame rate 29 of layer 0 does not divide the input frame rate 60"),
       -1},
      // A ratio of 5 is 500 %: both candidates fit, and layer 1 drops
      // prediction at frame indices 0 and 2 (with MA 2100 + 300 + 1400 +
      // 300, without MA 1100 + 300 + 1000 + 300).
      {"a ratio of 5 for 1.05",
       edited(RATIO_1, "5"),
       {"cfg.txt"},
       reportText(1, 3500, "500.00", 4100, "117.14", 2700, "77.14"),
       configWarning(15, "ratio 5 of layer 1: did you mean 1.05?"),
       0,
       "0\n2\n"},
      // Layer 1's file without prediction for both: its shared pictures cost
      // nothing to drop (anchor 1400 + 2700).
      {"one file for both counts of layer 1",
       edited(withName(1), withoutName(1)),
       {"cfg.txt"},
       reportText(1, 4100, "110.00", 4100, "100.00", 2700, "65.85"),
       configWarning(18, "the bit count file with inter-layer prediction of layer 1 "
                         "\"l1_without.txt\" is also its file without it \"l1_without.txt\" (line "
                         "17): every shared picture would drop inter-layer prediction at no cost"),
       0,
       "0\n2\n"},

      // The files' lengths. Eight frames: the pictures past the files read
      // 0 bits, and the shared ones of them (4 and 6) cost nothing to drop.
      {"a frame count larger than the files",
       edited(FRAMES, "8"),
       {"cfg.txt"},
       twoLayerReport(),
       lengthWarning(0, false, "2 values for 4 pictures", missing(2, 4)) +
           lengthWarning(0, true, "2 values for 4 pictures", missing(2, 4)) +
           lengthWarning(1, false, "4 values for 8 pictures", missing(4, 8)) +
           lengthWarning(1, true, "4 values for 8 pictures", missing(4, 8)),
       0,
       "0\n4\n6\n"},
      // Two frames: layer 1's candidate at 0 (weight 300) does not fit the
      // 210 bits that the budget 2310 leaves of anchor 2100.
      {"a frame count that is a layer's own",
       edited(FRAMES, "2"),
       {"cfg.txt"},
       reportText(1, 2100, "110.00", 2100, "100.00", 2100, "100.00"),
       lengthWarning(0, false, "2 values for 1 picture", "what follows value 1 is never read") +
           lengthWarning(0, true, "2 values for 1 picture", "what follows value 1 is never read") +
           configWarning(4, "frame count 2 is the number of values in each bit count file of "
                            "layer 0, but it counts frames at the input frame rate: at step 2 "
                            "the layer has 1 picture") +
           lengthWarning(1, false, "4 values for 2 pictures",
                         "what follows value 2 is never read") +
           lengthWarning(1, true, "4 values for 2 pictures", "what follows value 2 is never read"),
       0,
       ""},
      {"text after the values a layer needs",
       [](const TempFolder& rcFolder)
       {
         writeScenario(rcFolder, twoLayerScenario());
         rcFolder.write(withName(1), "800\n300\n700\n300\nend\n");
       },
       {"cfg.txt"},
       twoLayerReport(),
       lengthWarning(1, true, "4 values and then \"end\" on line 5 for 4 pictures",
                     "what follows value 4 is never read"),
       0,
       "0\n"},

      // The label before the only '.' of "./l0_with": in the folder's name,
      // said before that file fails to open.
      {"a label that lands in a folder name",
       [](const TempFolder& rcFolder)
       {
         writeScenario(rcFolder, twoLayerScenario());
         rcFolder.write("l0_without_X.txt", rcFolder.read(withoutName(0)));
         rcFolder.write("cfg.txt",
                        replaced(configText(twoLayerScenario()), withName(0), "./l0_with"));
       },
       {"cfg.txt", "_X"},
       "\nCan't find input files\n",
       configWarning(11,
                     "the label \"_X\" goes before the last '.' of \"./l0_with\", which is in a "
                     "folder name: the name becomes \"_X./l0_with\"") +
           "DRAVAnalyser: bit count file \"_X./l0_with\" (layer 0, with inter-layer prediction): "
           "cannot open: No such file or directory\n",
       248},

      // The halvings: 786435 of budget leave 262145 bits after the walk,
      // halved once to 131072; both candidates weigh 131073, which halves to
      // 65536, so both fit the halved capacity but 262146 bits pass the
      // 262145 by one. With MA 786436 of anchor 524290, without MA 2 x
      // 193218 (each keeps only its own bits).
      {"pictures that the halvings let past the budget",
       writes(Scenario{"2",
                       "2",
                       "1",
                       {layerFromPairs("1.0", "1", {{200000, 200000}, {200000, 200000}}),
                        layerFromPairs("1.5", "1", {{62145, 193218}, {62145, 193218}})}}),
       {"cfg.txt"},
       reportText(1, 524290, "150.00", 786436, "150.00", 386436, "73.71"),
       "DRAVAnalyser: warning: layer 1: the bits with MA exceed the budget 786435 by 1 bit: the "
       "knapsack's capacity, weights and prices were halved 1 time, which rounds each weight "
       "down by up to 1 bit\n",
       0,
       "0\n1\n",
       false},
  };
}

void PrintTo(const WarningCase& rcCase, std::ostream* pcStream)
{
  *pcStream << rcCase.pcName;
}

class AnalyserWarning : public testing::TestWithParam<WarningCase>
{
};

TEST_P(AnalyserWarning, GoesToStandardErrorAloneBeforeTheLayersAreDecided)
{
  const WarningCase& rcCase = GetParam();
  TempFolder         cFolder;
  rcCase.fSetUp(cFolder);
  const RunResult cResult = runAnalyser(cFolder, rcCase.astrArgs);
  EXPECT_EQ(cResult.strOut, BANNER + rcCase.strExpectedOut);
  if (rcCase.iStatus < 0)
  {
    expectFailedCheck(cResult, 254, rcCase.strExpectedErr);
  }
  else
  {
    expectExit(cResult, rcCase.iStatus, rcCase.strExpectedErr);
  }
  EXPECT_EQ(cFolder.read(decisionsName(1)), rcCase.strList);
  EXPECT_EQ(cFolder.exists(decisionsName(1)), rcCase.iStatus == 0);
  // The same texts as the companion's findings, which come first there too.
  if (rcCase.bInspectFlagsThem)
  {
    removePath(cFolder.file(decisionsName(1)));
    const std::vector<std::string> astrWarnings =
        linesAfter(cResult.strErr, "DRAVAnalyser: warning: ");
    const std::vector<std::string> astrFindings =
        linesAfter(runInspect(cFolder, rcCase.astrArgs).strErr, "DRAVInspect: ");
    ASSERT_GE(astrFindings.size(), astrWarnings.size());
    EXPECT_EQ(astrWarnings, std::vector<std::string>(astrFindings.begin(),
                                                     astrFindings.begin() + astrWarnings.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Mistakes, AnalyserWarning, testing::ValuesIn(warningCases()),
                         rowName<WarningCase>);
} // namespace
