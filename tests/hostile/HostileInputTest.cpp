// Every hostile input that DRAVAnalyser and samplediff are documented to turn
// away, in one table: what the user hands over, what the program prints and
// how it ends. Analyser rows hold in both builds: a failed check aborts the
// debug build and ends the release build with the failing step's status.
#include <cctype>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Expectations.h"

namespace
{
// Picks the runner and the way the test compares the result, as the two programs differ in banner
// and use of standard error.
enum Program
{
  ANALYSER,
  SAMPLEDIFF
};

// Looked at for analyser rows only; the samplediff rows are all EXITS and take a branch of the
// test that does not read it.
enum Ending
{
  EXITS,       ///< with iStatus, in every build
  FAILED_CHECK ///< debug build: abort; release build: exit with iStatus
};

// An aggregate filled by position, so the order of the members is the order of the values in every
// row of hostileCases. A new member belongs at the end with a default, or each row has to be
// extended.
struct HostileCase
{
  const char*                            pcName;
  Program                                eProgram;
  std::function<void(const TempFolder&)> fSetUp; ///< writes the case's files
  std::vector<std::string>               astrArgs;
  std::string strExpectedOut; ///< standard output; the analyser's after its banner
  std::string strExpectedErr; ///< samplediff's standard error; the analyser writes none
                              ///< but a debug build's assertion report
  Ending      eEnding;
  // With FAILED_CHECK this is the status of the release build alone, since an aborted process ends
  // by a signal and has no exit status.
  int         iStatus;
  // This member and the two after it have defaults, so most rows stop at iStatus. A row that needs
  // strFile still has to spell out an empty strStdout before it.
  std::string strStdout = ""; ///< where standard output goes, if not to a file read back
  std::string strFile = "";   ///< a file the run must leave, with strFileContent
  std::string strFileContent = "";
};

// ----- analyser fixtures

const std::string READ_ERROR = "\n\nError while reading from config file \"cfg.txt\"\n\n";
// Expected where a data file exists but cannot be read as 32-bit counts; a data file that is
// missing has a message of its own.
const std::string DATA_ERROR = "\nError when reading input files\n";
// Comes after the complete report, so the rows with an unusable decision list expect
// TWO_LAYERS_REPORT followed by this text.
const std::string LIST_ERROR = "\nCan't open output files\n";

// The report of the unchanged two-layer scenario. The later percentages are relative to the first
// sum: 3800 / 3500 gives 108.57 and 2800 / 3500 gives 80.00. Rows that fail only at the decision
// lists still expect it in full.
const std::string TWO_LAYERS_REPORT = reportText(1, 3500, "110.00", 3800, "108.57", 2800, "80.00");

// Defers the writing: the scenario is built with the table, but its files appear only when the
// test calls the function with its folder. The scenario is captured by value because most callers
// pass a temporary that is gone by then.
std::function<void(const TempFolder&)> writes(const Scenario& rcScenario)
{
  return [rcScenario](const TempFolder& rcFolder) { writeScenario(rcFolder, rcScenario); };
}

// The scenario with one text of its configuration file replaced.
std::function<void(const TempFolder&)>
writesEdited(const Scenario& rcScenario, const std::string& strFrom, const std::string& strTo)
{
  // The captures are copies for the same reason as in writes. The plain scenario goes first and
  // its cfg.txt is then overwritten, so the data files keep their usual names and contents and
  // only the configuration text differs.
  return [=](const TempFolder& rcFolder)
  {
    writeScenario(rcFolder, rcScenario);
    rcFolder.write("cfg.txt", replaced(configText(rcScenario), strFrom, strTo));
  };
}

// The values are texts, so a row can hand over numbers that no int holds, such as 4294967298. The
// scenario is taken by value, here and in the helpers below, so a shared scenario stays unchanged
// and calls can be nested.
Scenario withHeader(Scenario cScenario, const std::string& strLayerNum,
                    const std::string& strFrameNum, const std::string& strInFps)
{
  cScenario.strLayerNum = strLayerNum;
  cScenario.strFrameNum = strFrameNum;
  cScenario.strInFps = strInFps;
  return cScenario;
}

// Changes the number of layer blocks but not strLayerNum, which lets a row make the two disagree.
// Growing two blocks to seven appends five copies of the last one; a smaller count would cut
// blocks off. The scenario needs at least one layer, because back() has no element to return
// otherwise.
Scenario withBlocks(Scenario cScenario, size_t uiBlocks)
{
  cScenario.acLayers.resize(uiBlocks, cScenario.acLayers.back());
  return cScenario;
}

// uiLayer must name an existing layer, as the index is not checked.
Scenario withLayer(Scenario cScenario, size_t uiLayer, const ScenarioLayer& rcLayer)
{
  cScenario.acLayers[uiLayer] = rcLayer;
  return cScenario;
}

// Sets the rates of layers 0 and 1 only, so the scenario needs at least two layers. The input rate
// in the header stays as it was.
Scenario withRates(Scenario cScenario, const std::string& strBase, const std::string& strUpper)
{
  cScenario.acLayers[0].strFps = strBase;
  cScenario.acLayers[1].strFps = strUpper;
  return cScenario;
}

// One picture per layer, both layers at the input rate.
Scenario onePicture(const std::string& strRatio, std::pair<long long, long long> cBase,
                    std::pair<long long, long long> cUpper)
{
  return Scenario{"2",
                  "1",
                  "1",
                  {layerFromPairs("1.0", "1", {cBase}), layerFromPairs(strRatio, "1", {cUpper})}};
}

// Names without a '.', and the files the label _X makes of them.
void writeUndottedNames(const TempFolder& rcFolder)
{
  // Each name loses its last four characters, its extension, in the configuration text:
  // l1_decisions.txt becomes l1_decisions. The run is given the label _X and is expected to use
  // l1_decisions_X, which the row reads back.
  const Scenario cScenario = twoLayerScenario();
  std::string    strConfig = configText(cScenario);
  for (size_t uiLayer = 0; uiLayer < 2; uiLayer++)
  {
    for (const std::string& strName :
         {withName(uiLayer), withoutName(uiLayer), decisionsName(uiLayer)})
    {
      strConfig = replaced(strConfig, strName, strName.substr(0, strName.size() - 4));
    }
    // The data files exist only under their labelled names, so a run that looked for the bare
    // names from cfg.txt would not find them. The decision lists are not written here, since the
    // run has to produce them.
    rcFolder.write(withName(uiLayer).substr(0, withName(uiLayer).size() - 4) + "_X",
                   cScenario.acLayers[uiLayer].strWith);
    rcFolder.write(withoutName(uiLayer).substr(0, withoutName(uiLayer).size() - 4) + "_X",
                   cScenario.acLayers[uiLayer].strWithout);
  }
  rcFolder.write("cfg.txt", strConfig);
}

// ----- samplediff fixtures: 32 x 16 pictures, 768 bytes a frame

const size_t FRAME = 768;

// The names t.yuv and r.yuv are fixed because the samplediff rows pass exactly these as arguments.
// Contents are given as raw bytes: a picture of 32 x 16 has 512 samples in its first plane and 256
// in the other two together, which makes the 768 of FRAME.
std::function<void(const TempFolder&)> writesYuv(const std::string& strTest,
                                                 const std::string& strRef)
{
  return [=](const TempFolder& rcFolder)
  {
    rcFolder.write("t.yuv", strTest);
    rcFolder.write("r.yuv", strRef);
  };
}

// strName has to be t.yuv or r.yuv, the two files written first. Both start out as the same two
// frames, so the folder is the only thing about the input that can cause an error.
std::function<void(const TempFolder&)> folderAs(const std::string& strName)
{
  return [=](const TempFolder& rcFolder)
  {
    writesYuv(std::string(2 * FRAME, 'a'), std::string(2 * FRAME, 'a'))(rcFolder);
    // mkdir fails on a name that is taken, so the file has to go first. A removal that failed
    // shows up in the mkdir check below.
    std::remove(rcFolder.file(strName).c_str());
    if (mkdir(rcFolder.file(strName).c_str(), 0755) != 0)
    {
      // Stops the case here, as a run without the folder would test some other input.
      throw std::runtime_error("cannot make " + strName);
    }
  };
}

// The message shows each dimension twice, as the number the program arrived at and as the text it
// was given, and the two can differ. The rows expect abc to become 0 and 99999999999 to become
// 2147483647, the largest int, so a value out of range is held at the limit and not wrapped.
std::string dimensions(const std::string& strWidth, const std::string& strHeight, int iWidth,
                       int iHeight)
{
  return "\nUnvalid image dimensions " + std::to_string(iWidth) + "x" + std::to_string(iHeight) +
         " (width=\"" + strWidth + "\", height=\"" + strHeight + "\")!\n\n";
}

void nothing(const TempFolder&) {}

// Builds the whole table at once, but touches no folder: the set-ups are only stored, and each
// runs in its own test. The statuses go by stage: 1 for a configuration file that cannot be read,
// 254 for header values and rates out of range, 252 for bad data, 251 for budgets and sums out of
// range, and 248 for files that cannot be found or written.
std::vector<HostileCase> hostileCases()
{
  // 1008 slashes and the 16 characters of l1_decisions.txt make exactly 1024. A change to either
  // part has to keep that total, because the length is what the row is about.
  const std::string strLongName = std::string(1024 - 16, '/') + "l1_decisions.txt";
  // The common starting point: most analyser rows change one thing in it, so the expected message
  // can be put down to that change.
  const Scenario    cValid = twoLayerScenario();
  // Neighbouring rows separate checks that are easily confused. Seven layers with three blocks
  // fail while the file is read, but with seven blocks the file reads well and the layer number
  // itself is refused. Values sit close to their limits: 32768 x 43696 with its half-size planes
  // is 2147745792 bytes, just past 2147483647. The anchor row adds 2147483000 twice, where each
  // count fits 32 bits and the sum 4294966000 does not. In the budget row two counts of 2^29 make
  // 2^30, which the ratio 2.0 doubles to 2^31.
  return {
      // Configuration file
      {"analyser: a name of 1024 characters",
       ANALYSER,
       writesEdited(cValid, "l1_decisions.txt", strLongName),
       {"cfg.txt"},
       READ_ERROR,
       "",
       EXITS,
       1},
      {"analyser: layer count -1 with two blocks",
       ANALYSER,
       writes(withHeader(cValid, "-1", "4", "30")),
       {"cfg.txt"},
       READ_ERROR,
       "",
       EXITS,
       1},
      {"analyser: layer count 4294967295 with two blocks",
       ANALYSER,
       writes(withHeader(cValid, "4294967295", "4", "30")),
       {"cfg.txt"},
       READ_ERROR,
       "",
       EXITS,
       1},
      // The C library would wrap these into 2 layers, 1 frame and 30 pictures a second.
      {"analyser: layer count beyond 32 bits",
       ANALYSER,
       writes(withHeader(cValid, "4294967298", "4", "30")),
       {"cfg.txt"},
       READ_ERROR,
       "",
       EXITS,
       1},
      {"analyser: frame count beyond 32 bits",
       ANALYSER,
       writes(withHeader(cValid, "2", "4294967297", "30")),
       {"cfg.txt"},
       READ_ERROR,
       "",
       EXITS,
       1},
      {"analyser: frame rate beyond 32 bits",
       ANALYSER,
       writes(withRates(cValid, "15", "4294967326")),
       {"cfg.txt"},
       READ_ERROR,
       "",
       EXITS,
       1},
      {"analyser: seven layers but three blocks",
       ANALYSER,
       writes(withBlocks(withHeader(cValid, "7", "4", "30"), 3)),
       {"cfg.txt"},
       READ_ERROR,
       "",
       EXITS,
       1},
      {"analyser: seven layers with seven blocks",
       ANALYSER,
       writes(withBlocks(withHeader(cValid, "7", "4", "30"), 7)),
       {"cfg.txt"},
       "Invalidated layer number\n",
       "",
       FAILED_CHECK,
       254},
      {"analyser: frame count -1",
       ANALYSER,
       writes(withHeader(cValid, "2", "-1", "30")),
       {"cfg.txt"},
       "Invalidated frame number\n",
       "",
       FAILED_CHECK,
       254},
      {"analyser: frame count 2^24 + 1",
       ANALYSER,
       writes(withHeader(cValid, "2", "16777217", "30")),
       {"cfg.txt"},
       "Invalidated frame number\n",
       "",
       FAILED_CHECK,
       254},
      {"analyser: zero base-layer rate",
       ANALYSER,
       writes(withRates(cValid, "0", "30")),
       {"cfg.txt"},
       "Invalidated fps parameters\n",
       "",
       FAILED_CHECK,
       254},
      {"analyser: zero enhancement-layer rate",
       ANALYSER,
       writes(withRates(cValid, "15", "0")),
       {"cfg.txt"},
       "Invalidated fps parameters\n",
       "",
       FAILED_CHECK,
       254},
      {"analyser: zero input rate",
       ANALYSER,
       writes(withHeader(cValid, "2", "4", "0")),
       {"cfg.txt"},
       "Invalidated fps parameters\n",
       "",
       FAILED_CHECK,
       254},
      {"analyser: configuration file is a folder",
       ANALYSER,
       nothing,
       {"."},
       "\n\nError while reading from config file \".\"\n\n",
       "",
       EXITS,
       1},
      {"analyser: label for names without a dot goes at their end",
       ANALYSER,
       writeUndottedNames,
       {"cfg.txt", "_X"},
       TWO_LAYERS_REPORT,
       "",
       EXITS,
       0,
       "",
       "l1_decisions_X",
       "0\n"},

      // Data files
      {"analyser: data file that is a folder",
       ANALYSER,
       [](const TempFolder& rcFolder)
       {
         // Starts from a complete scenario, so that one entry is the only thing wrong with the
         // input.
         writeScenario(rcFolder, twoLayerScenario());
         std::remove(rcFolder.file(withoutName(1)).c_str());
         // If the folder could not be made, the file would simply be missing. The row would then
         // not pass, because a missing file has another message and ends with 248, as the next row
         // shows.
         mkdir(rcFolder.file(withoutName(1)).c_str(), 0755);
       },
       {"cfg.txt"},
       DATA_ERROR,
       "",
       FAILED_CHECK,
       252},
      {"analyser: missing data file",
       ANALYSER,
       [](const TempFolder& rcFolder)
       {
         writeScenario(rcFolder, twoLayerScenario());
         // Only one file of layer 1 goes; the configuration still names it, so the file reads
         // without error and the run fails later, when it looks for its inputs.
         std::remove(rcFolder.file(withName(1)).c_str());
       },
       {"cfg.txt"},
       "\nCan't find input files\n",
       "",
       EXITS,
       248},
      {"analyser: bit count beyond 32 bits",
       ANALYSER,
       writes(withLayer(cValid, 1,
                        ScenarioLayer{"1.1", "30", "800 300 2147483648 300", "1100 300 1000 300"})),
       {"cfg.txt"},
       DATA_ERROR,
       "",
       FAILED_CHECK,
       252},
      {"analyser: bit count below -2^31",
       ANALYSER,
       writes(withLayer(cValid, 0, ScenarioLayer{"1.0", "15", "1000 400", "-2147483649 400"})),
       {"cfg.txt"},
       DATA_ERROR,
       "",
       FAILED_CHECK,
       252},
      {"analyser: anchor sum beyond 32 bits",
       ANALYSER,
       writes(withLayer(cValid, 0, ScenarioLayer{"1.0", "15", "2147483000 2147483000", "1 1"})),
       {"cfg.txt"},
       "\nAnchor bits of layer 0 leave the 32-bit range\n",
       "",
       FAILED_CHECK,
       252},

      // Budgets and sums
      {"analyser: ratio that is not a number",
       ANALYSER,
       writes(onePicture("nan", {4, 4}, {6, 7})),
       {"cfg.txt"},
       "\n Error : The tolerance budget is out of range on layer 1\n",
       "",
       FAILED_CHECK,
       251},
      {"analyser: infinite ratio",
       ANALYSER,
       writes(onePicture("inf", {4, 4}, {6, 7})),
       {"cfg.txt"},
       "\n Error : The tolerance budget is out of range on layer 1\n",
       "",
       FAILED_CHECK,
       251},
      {"analyser: budget of 2^31",
       ANALYSER,
       writes(onePicture("2.0", {1 << 29, 4}, {1 << 29, 7})),
       {"cfg.txt"},
       "\n Error : The tolerance budget is out of range on layer 1\n",
       "",
       FAILED_CHECK,
       251},
      {"analyser: knapsack prices beyond 32 bits",
       ANALYSER,
       writes(Scenario{"2",
                       "2",
                       "1",
                       {layerFromPairs("1.0", "1", {{5, 2000000000}, {5, 2000000000}}),
                        layerFromPairs("1.0", "1", {{10, 20}, {10, 20}})}}),
       {"cfg.txt"},
       "\n Error : The bit sums are out of range on layer 1\n",
       "",
       FAILED_CHECK,
       251},
      {"analyser: report sum beyond 32 bits",
       ANALYSER,
       writes(Scenario{"2",
                       "2",
                       "1",
                       {layerFromPairs("1.0", "1", {{5, 2000000000}, {5, 2000000000}}),
                        layerFromPairs("1.0", "1", {{0, 2000000000}, {0, 2000000000}})}}),
       {"cfg.txt"},
       "\n Error : The bit sums are out of range on layer 1\n",
       "",
       FAILED_CHECK,
       251},
      // Picture 0 of layer 1 stands on 2,000,000,000 bits of the base layer;
      // picture 1's negative count keeps the report inside 32 bits, but the
      // total carried forward at picture 0 is 2,200,000,000.
      {"analyser: sum carried forward beyond 32 bits",
       ANALYSER,
       writes(Scenario{"2",
                       "2",
                       "1",
                       {layerFromPairs("1.0", "1", {{2000000000, 5}, {-1000000000, 5}}),
                        layerFromPairs("1.0", "1", {{200000000, 200000000}, {10, 10}})}}),
       {"cfg.txt"},
       "\n Warning : The constrain is too tight on layer 1\n" +
           reportText(1, 1200000010, "100.00", 1200000010, "100.00", 200000010, "16.67") +
           "\n Error : The bit sums are out of range on layer 1\n",
       "",
       FAILED_CHECK,
       251},
      // Picture 0 of layer 1 keeps prediction (its one extra bit does not fit
      // a budget the walk uses up) and stands on a chain of 2,000,000,000 bits
      // below: 2,200,000,000 carried forward. Picture 1's negative count
      // brings the report's sum without MA back to 1,200,000,000.
      {"analyser: chain bits carried forward beyond 32 bits",
       ANALYSER,
       writes(Scenario{
           "2",
           "2",
           "1",
           {layerFromPairs("1.0", "1", {{0, 2000000000}, {1000000000, 0}}),
            layerFromPairs("1.0", "1", {{200000000, 200000001}, {-1000000000, -1000000000}})}}),
       {"cfg.txt"},
       reportText(1, 200000000, "100.00", 200000000, "100.00", 1200000000, "600.00") +
           "\n Error : The bit sums are out of range on layer 1\n",
       "",
       FAILED_CHECK,
       251},

      // Decision lists
      {"analyser: list in a missing folder",
       ANALYSER,
       writesEdited(cValid, "l1_decisions.txt", "no_such_folder/l1.txt"),
       {"cfg.txt"},
       TWO_LAYERS_REPORT + LIST_ERROR,
       "",
       EXITS,
       248},
      {"analyser: list on a full device",
       ANALYSER,
       writesEdited(cValid, "l1_decisions.txt", "/dev/full"),
       {"cfg.txt"},
       TWO_LAYERS_REPORT + LIST_ERROR,
       "",
       EXITS,
       248},
      {"analyser: list that is a folder",
       ANALYSER,
       writesEdited(cValid, "l1_decisions.txt", "."),
       {"cfg.txt"},
       TWO_LAYERS_REPORT + LIST_ERROR,
       "",
       EXITS,
       248},

      // samplediff: sizes and limits
      {"samplediff: zero width",
       SAMPLEDIFF,
       nothing,
       {"0", "16", "t.yuv", "r.yuv"},
       "",
       dimensions("0", "16", 0, 16),
       EXITS,
       1},
      {"samplediff: zero height",
       SAMPLEDIFF,
       nothing,
       {"32", "0", "t.yuv", "r.yuv"},
       "",
       dimensions("32", "0", 32, 0),
       EXITS,
       1},
      {"samplediff: width that is no number",
       SAMPLEDIFF,
       nothing,
       {"abc", "16", "t.yuv", "r.yuv"},
       "",
       dimensions("abc", "16", 0, 16),
       EXITS,
       1},
      {"samplediff: frame of just over 2^31 - 1 bytes",
       SAMPLEDIFF,
       nothing,
       {"32768", "43696", "t.yuv", "r.yuv"},
       "",
       dimensions("32768", "43696", 32768, 43696),
       EXITS,
       1},
      {"samplediff: width times height beyond 32 bits",
       SAMPLEDIFF,
       nothing,
       {"65536", "65536", "t.yuv", "r.yuv"},
       "",
       dimensions("65536", "65536", 65536, 65536),
       EXITS,
       1},
      {"samplediff: width beyond 32 bits",
       SAMPLEDIFF,
       nothing,
       {"99999999999", "16", "t.yuv", "r.yuv"},
       "",
       dimensions("99999999999", "16", 2147483647, 16),
       EXITS,
       1},
      {"samplediff: height below -2^31",
       SAMPLEDIFF,
       nothing,
       {"32", "-99999999999", "t.yuv", "r.yuv"},
       "",
       dimensions("32", "-99999999999", 32, -2147483647 - 1),
       EXITS,
       1},
      {"samplediff: negative limit",
       SAMPLEDIFF,
       writesYuv("a", "b"),
       {"32", "16", "t.yuv", "r.yuv", "-1"},
       "",
       "\nUnvalid maximum count -1 (max_count=\"-1\")!\n\n",
       EXITS,
       1},
      {"samplediff: limit beyond 32 bits",
       SAMPLEDIFF,
       writesYuv("a", "b"),
       {"32", "16", "t.yuv", "r.yuv", "4294967296"},
       "",
       "\nUnvalid maximum count 2147483647 (max_count=\"4294967296\")!\n\n",
       EXITS,
       1},

      // samplediff: inputs and output
      {"samplediff: test file that is a folder",
       SAMPLEDIFF,
       folderAs("t.yuv"),
       {"32", "16", "t.yuv", "r.yuv"},
       "",
       "\nCannot read file \"t.yuv\"!\n\n",
       EXITS,
       1},
      {"samplediff: reference file that is a folder",
       SAMPLEDIFF,
       folderAs("r.yuv"),
       {"32", "16", "t.yuv", "r.yuv"},
       "",
       "\nCannot read file \"r.yuv\"!\n\n",
       EXITS,
       1},
      {"samplediff: missing reference file",
       SAMPLEDIFF,
       [](const TempFolder& rcFolder) { rcFolder.write("t.yuv", ""); },
       {"32", "16", "t.yuv", "r.yuv"},
       "",
       "\nCannot open file \"r.yuv\"!\n\n",
       EXITS,
       1},
      {"samplediff: mismatch lines into a full device",
       SAMPLEDIFF,
       writesYuv(std::string(2 * FRAME, 'a'), std::string(FRAME, 'a') + std::string(FRAME, 'b')),
       {"32", "16", "t.yuv", "r.yuv"},
       "",
       "\nCannot write to standard output!\n\n",
       EXITS,
       1,
       "/dev/full"},
      {"samplediff: identical files need no standard output",
       SAMPLEDIFF,
       writesYuv(std::string(2 * FRAME, 'a'), std::string(2 * FRAME, 'a')),
       {"32", "16", "t.yuv", "r.yuv"},
       "",
       "\nFiles \"t.yuv\" and \"r.yuv\" are identical (2 frames)!\n\n",
       EXITS,
       0,
       "/dev/full"},
  };
}

// The row's name, also in the test list that CTest reads.
void PrintTo(const HostileCase& rcCase, std::ostream* pcStream)
{
  *pcStream << rcCase.pcName;
}

// Holds no state, since the folder and the result are locals of the test body and nothing passes
// from one row to the next.
class Hostile : public testing::TestWithParam<HostileCase>
{
};

// Sets up the folder, runs the program in it and compares the result. The checks are all EXPECT,
// so one run reports every difference in output, status and file together.
TEST_P(Hostile, EndsWithItsMessageAndStatus)
{
  const HostileCase& rcCase = GetParam();
  // Declared in the test body so that it lasts until the file the run leaves has been read back at
  // the end.
  TempFolder         cFolder;
  // Has to come before the run, which finds its inputs in the folder by relative names. An
  // exception from the set-up ends the test before the program starts.
  rcCase.fSetUp(cFolder);
  const RunResult cResult =
      rcCase.eProgram == ANALYSER
          ? runAnalyser(cFolder, rcCase.astrArgs, rcCase.strStdout)
          : runProgram(SAMPLEDIFF_PATH, rcCase.astrArgs, cFolder, rcCase.strStdout);

  // samplediff is compared in full on both streams, with no banner to add. Rows that send standard
  // output to /dev/full expect strOut to be empty.
  if (rcCase.eProgram == SAMPLEDIFF)
  {
    EXPECT_EQ(cResult.strOut, rcCase.strExpectedOut);
    EXPECT_EQ(cResult.strErr, rcCase.strExpectedErr);
    // A process ended by a signal has no exit status of its own, so the status below means
    // something only if this holds.
    EXPECT_EQ(cResult.iSignal, 0);
    EXPECT_EQ(cResult.iExitStatus, rcCase.iStatus);
  }
  else if (rcCase.eEnding == EXITS)
  {
    // The banner is added here, which keeps it out of the rows. An analyser row's strExpectedErr
    // is not compared; the whole result goes to expectExit or expectFailedCheck instead.
    EXPECT_EQ(cResult.strOut, BANNER + rcCase.strExpectedOut);
    expectExit(cResult, rcCase.iStatus);
  }
  else
  {
    // Compared exactly in the debug build too. An abort may lose text that is still buffered, so
    // the message has to have left the program before the check fails.
    EXPECT_EQ(cResult.strOut, BANNER + rcCase.strExpectedOut);
    expectFailedCheck(cResult, rcCase.iStatus);
  }
  // An empty name means that the row asks for no file. In the row that names one, this shows that
  // the label reached the decision list, which the report alone would not.
  if (!rcCase.strFile.empty())
  {
    EXPECT_EQ(cFolder.read(rcCase.strFile), rcCase.strFileContent);
  }
}

// GoogleTest accepts only letters, digits and underscores in these names, so every other character
// becomes an underscore: "analyser: frame count 2^24 + 1" turns into
// analyser__frame_count_2_24___1. Names must also stay distinct afterwards, so two rows may not
// differ in punctuation alone.
std::string caseName(const testing::TestParamInfo<HostileCase>& rcInfo)
{
  std::string strName = rcInfo.param.pcName;
  for (char& c : strName)
  {
    // isalnum is undefined for negative values other than EOF, and a plain char can be negative,
    // hence the cast.
    c = isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return strName;
}

// GoogleTest evaluates the table in InitGoogleTest, once main has begun, so the strings defined
// above at namespace level are already built when hostileCases uses them. ValuesIn keeps its own
// copy of the rows, and each becomes a separate test that can be selected by the name from
// caseName.
INSTANTIATE_TEST_SUITE_P(Inputs, Hostile, testing::ValuesIn(hostileCases()), caseName);
} // namespace
