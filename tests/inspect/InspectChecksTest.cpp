// DRAVInspect's checks end to end: one row per mistake, with the findings
// it must print on standard error, one a line naming the file, the line and
// the value, and its status: 0 when nothing is flagged, 1 when something
// is, 2 on a usage error.
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "Expectations.h"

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
  return finding(10 + 7 * iLayer + (bWith ? 1 : 0),
                 "bit count file \"" + (bWith ? withName(iLayer) : withoutName(iLayer)) +
                     "\" (layer " + std::to_string(iLayer) + ", " + (bWith ? "with" : "without") +
                     " inter-layer prediction) holds " + strHolds + ": " + strEffect);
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
       lengthFinding(0, false, "2 values for 4 pictures", "pictures 3 to 4 read as 0 bits") +
           lengthFinding(0, true, "2 values for 4 pictures", "pictures 3 to 4 read as 0 bits") +
           lengthFinding(1, false, "4 values for 8 pictures", "pictures 5 to 8 read as 0 bits") +
           lengthFinding(1, true, "4 values for 8 pictures", "pictures 5 to 8 read as 0 bits"),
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
  rcCase.fSetUp(cFolder);
  const RunResult cResult = runInspect(cFolder, rcCase.astrArgs);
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
  // The inspection writes no list.
  EXPECT_FALSE(cFolder.exists(decisionsName(1)));
}

INSTANTIATE_TEST_SUITE_P(Mistakes, InspectCheck, testing::ValuesIn(checkCases()),
                         rowName<CheckCase>);
} // namespace
