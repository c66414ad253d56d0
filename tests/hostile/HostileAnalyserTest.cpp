// Every hostile input that DRAVAnalyser is documented to turn away, in one
// table: what the user hands over, what the program prints and how it ends.
// Each row holds in both builds: a failed check aborts the debug build and
// ends the release build with the failing step's status.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "HostileCase.h"
#include "ListFixtures.h"

namespace
{
// Standard output of a run whose configuration cannot be read. The name cfg.txt is part of the
// text, so it fits just the rows that pass that name; the row that passes a folder spells out its
// own message with ".".
const std::string READ_ERROR = "\n\nError while reading from config file \"cfg.txt\"\n\n";
// Printed when a bit count file opens but a value in it cannot be taken. A file that cannot be
// opened gets a different message and status, as the missing data file row shows.
const std::string DATA_ERROR = "\nError when reading input files\n";

const std::string CONFIG_ENDS = "the file ends before the line feed of this line";
// The complete rule for a number in the configuration that does not fit. OUTSIDE below is the bare
// ending, for details that first name a sum or a budget, such as "reach 4294966000, outside the
// 32-bit range".
const std::string OUTSIDE_32_BITS = "the number is outside the 32-bit range";
const std::string OUTSIDE = "outside the 32-bit range";

// The analyser's detail line about a bit count file: "l<i>_with.txt" or
// "l<i>_without.txt", then what follows the file's description.
std::string dataDetail(size_t uiLayer, bool bWith, const std::string& strWhat)
{
  // The role appears twice in the line, in the file name and in words, and both come from bWith so
  // that they cannot disagree.
  const std::string strRole = bWith ? "with" : "without";
  return "DRAVAnalyser: bit count file \"" + (bWith ? withName(uiLayer) : withoutName(uiLayer)) +
         "\" (layer " + std::to_string(uiLayer) + ", " + strRole + " inter-layer prediction)" +
         strWhat + "\n";
}

// A bit count file refused as a stream the run writes: the message and the rule of the detail.
std::string streamRefused(const std::string& strRole, size_t uiLayer, const std::string& strName)
{
  // strName is the name as the configuration gives it, for example "/dev/fd/1", and not the
  // l<i>_with.txt name that dataDetail derives. This text is expected on standard output; its
  // partner streamRule goes through configDetail into the expected standard error.
  return "Bit count file " + strRole + " inter-layer prediction of layer " +
         std::to_string(uiLayer) + " \"" + strName + "\" is a stream the run writes\n";
}

// The rule names the descriptor and not the path: "/dev/stdout" and "/dev/fd/1" both give
// descriptor 1, and "/proc/self/fd/2" gives descriptor 2. A new alias of a stream therefore needs
// the number of the stream it leads to.
std::string streamRule(int iDescriptor)
{
  return "a bit count file may not be a stream the run writes (descriptor " +
         std::to_string(iDescriptor) + "): reading it would wait for the run's own output";
}

// A limit of 64 MiB, as ulimit -v 65536 sets it.
const unsigned long long LIMIT_64_MIB = 64ULL << 20;

// Built once at program start and shared by the rows in which layer 1 is decided normally,
// including those whose list then fails: they expect this report followed by the list error.
const std::string TWO_LAYERS_REPORT = twoLayerReport();

// Wraps a scenario as the set-up step of a row. Building the table writes nothing; the files
// appear when the returned function is called with a folder.
std::function<void(const TempFolder&)> writes(const Scenario& rcScenario)
{
  // The scenario is captured by value because callers mostly pass a temporary, such as the result
  // of withHeader, which is gone long before the row runs. A captured reference would dangle.
  return [rcScenario](const TempFolder& rcFolder) { writeScenario(rcFolder, rcScenario); };
}

// The scenario with one text of its configuration file replaced.
std::function<void(const TempFolder&)>
writesEdited(const Scenario& rcScenario, const std::string& strFrom, const std::string& strTo)
{
  // Capturing by value copies the objects behind the reference parameters, so the step still owns
  // its scenario and both texts after the table has been built.
  return [=](const TempFolder& rcFolder)
  {
    // The whole scenario goes first, since it brings the bit count files along with an unedited
    // cfg.txt; the next write replaces that configuration. In the other order the edit would be
    // lost.
    writeScenario(rcFolder, rcScenario);
    // Just the configuration changes. Files in the folder keep their usual names, so an edited
    // name leads to a file only if one of that name exists already, as l0_with.txt does, or if the
    // system provides it, as /dev/stdout.
    rcFolder.write("cfg.txt", replaced(configText(rcScenario), strFrom, strTo));
  };
}

// Changes the three numbers at the head of a copy of the scenario. They are texts so that a row
// can hand over what no 32-bit number holds, such as "4294967298", or a sign, such as "-1", which
// the frame count row expects back as 4294967295. The layer blocks stay as they are, so the count
// may contradict them on purpose.
Scenario withHeader(Scenario cScenario, const std::string& strLayerNum,
                    const std::string& strFrameNum, const std::string& strInFps)
{
  cScenario.strLayerNum = strLayerNum;
  cScenario.strFrameNum = strFrameNum;
  cScenario.strInFps = strInFps;
  return cScenario;
}

Scenario withBlocks(Scenario cScenario, size_t uiBlocks)
{
  // New blocks repeat the last one, so growing from two to seven adds five copies of layer 1's
  // entry. The scenario must have at least one layer, because back() has no meaning on an empty
  // list.
  cScenario.acLayers.resize(uiBlocks, cScenario.acLayers.back());
  return cScenario;
}

// Swaps the entry of one existing layer, keeping the header and the other layers, so that a fault
// in a bit count file is the single difference from a valid run.
Scenario withLayer(Scenario cScenario, size_t uiLayer, const ScenarioLayer& rcLayer)
{
  // The index is not checked, so it must be below the number of layers the scenario already has.
  cScenario.acLayers[uiLayer] = rcLayer;
  return cScenario;
}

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
  // Each pair holds the bit count with inter-layer prediction, then the one without. The anchor
  // bits are the sum of the first numbers: {4, 4} and {6, 7} give 4 + 6 = 10, the figure the "nan"
  // and "inf" rows expect in the detail. Layer 0 keeps the ratio 1.0, so strRatio acts on layer 1
  // alone.
  return Scenario{"2",
                  "1",
                  "1",
                  {layerFromPairs("1.0", "1", {cBase}), layerFromPairs(strRatio, "1", {cUpper})}};
}

// The scenario with several texts of its configuration replaced in turn.
std::function<void(const TempFolder&)>
writesEdits(const Scenario&                                         rcScenario,
            const std::vector<std::pair<std::string, std::string>>& aEdits)
{
  // As in writesEdited, everything is captured by value; the list of edits is usually a braced
  // temporary that ends with the expression that made the row.
  return [=](const TempFolder& rcFolder)
  {
    writeScenario(rcFolder, rcScenario);
    std::string strConfig = configText(rcScenario);
    // The edits build on each other: each one searches the text the earlier ones left, including
    // what they put in. An edit whose search text occurs in an earlier replacement would therefore
    // change that too, so order matters when texts overlap.
    for (const auto& rEdit : aEdits)
    {
      strConfig = replaced(strConfig, rEdit.first, rEdit.second);
    }
    // Written once, after the last edit, in place of the unedited configuration that writeScenario
    // left.
    rcFolder.write("cfg.txt", strConfig);
  };
}

// The scenario, layer 1's list a link (symbolic or hard) to one of its files.
std::function<void(const TempFolder&)> listLinkedTo(const std::string& strFile, bool bSymbolic)
{
  // strFile is a bare name inside the folder. It is captured by value together with the kind of
  // link, as the folder is known only when the row runs.
  return [=](const TempFolder& rcFolder)
  {
    // The scenario has to be on disk before the link is made, because a hard link needs an
    // existing file to point to. writesEdited returns a step, which is called at once with this
    // folder.
    writesEdited(twoLayerScenario(), "l1_decisions.txt", "link.txt")(rcFolder);
    const std::string strLink = rcFolder.file("link.txt");
    // The two calls resolve the target differently. A symbolic link stores the text, and a
    // relative one is looked up from the folder that holds the link, so the bare name is enough.
    // link() looks its first path up from the current directory of the test process, so it needs
    // the path through rcFolder.
    const int         iMade = bSymbolic ? symlink(strFile.c_str(), strLink.c_str())
                                        : link(rcFolder.file(strFile).c_str(), strLink.c_str());
    // If the link were missing, link.txt would be an ordinary new name for the list and the row
    // would no longer be about links. Throwing stops the row before the analyser runs.
    if (iMade != 0)
    {
      throw std::runtime_error("cannot link " + strLink);
    }
  };
}

// Names without a '.', and the files the label _X makes of them.
void writeUndottedNames(const TempFolder& rcFolder)
{
  // writeScenario is not used here: the folder gets cfg.txt and the four "_X" bit count files and
  // nothing else. A run that ignored the label, or put it anywhere but at the end of the name,
  // would find no input.
  const Scenario cScenario = twoLayerScenario();
  std::string    strConfig = configText(cScenario);
  for (size_t uiLayer = 0; uiLayer < 2; uiLayer++)
  {
    // The search texts still hold ".txt", so replacing "l1_with.txt" cannot touch
    // "l1_without.txt", although "l1_with" begins both names.
    for (const std::string& strName :
         {withName(uiLayer), withoutName(uiLayer), decisionsName(uiLayer)})
    {
      // The 4 is the length of ".txt": "l1_decisions.txt" becomes "l1_decisions". With the label
      // the run then writes "l1_decisions_X", the file whose content the row checks.
      strConfig = replaced(strConfig, strName, strName.substr(0, strName.size() - 4));
    }
    // Holds the same counts as the labelled-free scenario under the name the run must derive,
    // "l0_with_X" for layer 0, which is why the row can expect the usual two-layer report.
    rcFolder.write(withName(uiLayer).substr(0, withName(uiLayer).size() - 4) + "_X",
                   cScenario.acLayers[uiLayer].strWith);
    rcFolder.write(withoutName(uiLayer).substr(0, withoutName(uiLayer).size() - 4) + "_X",
                   cScenario.acLayers[uiLayer].strWithout);
  }
  // The configuration keeps its full name, because the label applies to the names inside it and
  // not to the first argument.
  rcFolder.write("cfg.txt", strConfig);
}

// Builds the rows in the order they are reported. A row gives its name, the set-up step, the
// arguments, standard output without the banner, standard error, the kind of ending and the
// status; later fields can name a file with the content it must have after the run, and a memory
// limit. Trailing fields left out take the defaults of the struct. The name with a NUL byte passes
// its length, 7 + 1 + 9 = 17, since a plain literal would stop at the NUL.
std::vector<HostileCase> hostileCases()
{
  // The list name has 16 characters, so 1008 slashes in front make exactly 1024, one more than the
  // longest name allowed. Changing the list name's length means changing the 16 as well.
  const std::string strLongName = std::string(1024 - 16, '/') + "l1_decisions.txt";
  // The valid run that most rows spoil in one place. It has 4 frames at an input rate of 30; layer
  // 0 at 15 takes every second frame and so has 2 bit counts per file, while layer 1 at 30 has 4.
  // Rows that replace a layer's counts have to keep these numbers, or the run would fail for
  // another reason.
  const Scenario    cValid = twoLayerScenario();
  return {
      // Configuration file
      {"analyser: a name of 1024 characters",
       writesEdited(cValid, "l1_decisions.txt", strLongName),
       {"cfg.txt"},
       READ_ERROR,
       configDetail(19, "the name is longer than 1023 characters"),
       EXITS,
       1},
      // The C library stores the name up to its NUL: the list would be written as "l1_deci".
      {"analyser: a NUL byte inside a name",
       writesEdited(cValid, "l1_decisions.txt", std::string("l1_deci\0sions.txt", 17)),
       {"cfg.txt"},
       READ_ERROR,
       configDetail(19, "the name holds a NUL byte"),
       EXITS,
       1},
      // The conversion cannot grow its buffer to the token and ends with EOF
      // and ENOMEM, and neither the end-of-file nor the error flag set.
      {"analyser: a frame count of 64 MiB of digits under 64 MiB of memory",
       [cValid](const TempFolder& rcFolder)
       {
         writeScenario(rcFolder, cValid);
         // 64 << 20 is 67,108,864 zeros, and with the 4 the token is one character longer than the
         // whole memory limit has bytes. Its value is still 4, a valid frame count, so size is the
         // one thing wrong with it. The search text starts with a line feed so that it matches the
         // number at the start of its line.
         rcFolder.write("cfg.txt", replaced(configText(cValid), "\n4        number of frames",
                                            "\n" + std::string(64 << 20, '0') + "4\n"));
       },
       {"cfg.txt"},
       READ_ERROR,
       configDetail(4, "cannot read: Cannot allocate memory"),
       EXITS,
       1,
       "",
       "",
       "",
       LIMIT_64_MIB},
      {"analyser: layer count -1 with two blocks",
       writes(withHeader(cValid, "-1", "4", "30")),
       {"cfg.txt"},
       READ_ERROR,
       configDetail(21, CONFIG_ENDS),
       EXITS,
       1},
      {"analyser: layer count 4294967295 with two blocks",
       writes(withHeader(cValid, "4294967295", "4", "30")),
       {"cfg.txt"},
       READ_ERROR,
       configDetail(21, CONFIG_ENDS),
       EXITS,
       1},
      // The C library would wrap these into 2 layers, 1 frame and 30 pictures a second.
      {"analyser: layer count beyond 32 bits",
       writes(withHeader(cValid, "4294967298", "4", "30")),
       {"cfg.txt"},
       READ_ERROR,
       configDetail(3, OUTSIDE_32_BITS),
       EXITS,
       1},
      {"analyser: frame count beyond 32 bits",
       writes(withHeader(cValid, "2", "4294967297", "30")),
       {"cfg.txt"},
       READ_ERROR,
       configDetail(4, OUTSIDE_32_BITS),
       EXITS,
       1},
      {"analyser: frame rate beyond 32 bits",
       writes(withRates(cValid, "15", "4294967326")),
       {"cfg.txt"},
       READ_ERROR,
       configDetail(16, OUTSIDE_32_BITS),
       EXITS,
       1},
      {"analyser: seven layers but three blocks",
       writes(withBlocks(withHeader(cValid, "7", "4", "30"), 3)),
       {"cfg.txt"},
       READ_ERROR,
       configDetail(28, CONFIG_ENDS),
       EXITS,
       1},
      {"analyser: seven layers with seven blocks",
       writes(withBlocks(withHeader(cValid, "7", "4", "30"), 7)),
       {"cfg.txt"},
       "Invalidated layer number\n",
       configDetail(3, "layer count 7 is not 2 to 6"),
       FAILED_CHECK,
       254},
      {"analyser: frame count -1",
       writes(withHeader(cValid, "2", "-1", "30")),
       {"cfg.txt"},
       "Invalidated frame number\n",
       configDetail(4, "frame count 4294967295 is not 1 to 16777216"),
       FAILED_CHECK,
       254},
      {"analyser: frame count 2^24 + 1",
       writes(withHeader(cValid, "2", "16777217", "30")),
       {"cfg.txt"},
       "Invalidated frame number\n",
       configDetail(4, "frame count 16777217 is not 1 to 16777216"),
       FAILED_CHECK,
       254},
      {"analyser: zero base-layer rate",
       writes(withRates(cValid, "0", "30")),
       {"cfg.txt"},
       "Invalidated fps parameters\n",
       configDetail(9, "frame rate 0 of layer 0 does not divide the input frame rate 30"),
       FAILED_CHECK,
       254},
      {"analyser: zero enhancement-layer rate",
       writes(withRates(cValid, "15", "0")),
       {"cfg.txt"},
       "Invalidated fps parameters\n",
       configDetail(16, "frame rate 0 of layer 1 is below the frame rate 15 of layer 0"),
       FAILED_CHECK,
       254},
      {"analyser: zero input rate",
       writes(withHeader(cValid, "2", "4", "0")),
       {"cfg.txt"},
       "Invalidated fps parameters\n",
       configDetail(5,
                    "input frame rate 0 is no positive multiple of the frame rate 15 of layer 0"),
       FAILED_CHECK,
       254},
      {"analyser: configuration file is a folder",
       nothing,
       {"."},
       "\n\nError while reading from config file \".\"\n\n",
       "DRAVAnalyser: config file \".\", line 1: cannot read: Is a directory\n",
       EXITS,
       1},
      {"analyser: label for names without a dot goes at their end",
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
       [](const TempFolder& rcFolder)
       {
         writeScenario(rcFolder, twoLayerScenario());
         // The scenario has already made a regular file of this name, and mkdir fails on a name
         // that exists, so the file has to go first.
         std::remove(rcFolder.file(withoutName(1)).c_str());
         mkdir(rcFolder.file(withoutName(1)).c_str(), 0755);
       },
       {"cfg.txt"},
       DATA_ERROR,
       dataDetail(1, false, ", value 1 on line 1: cannot read: Is a directory"),
       FAILED_CHECK,
       252},
      // Read, standard output and error would give back what the run wrote; on a pipe, a read
      // would wait forever for the run's own output.
      {"analyser: data file that is standard output",
       writesEdited(cValid, withName(1), "/dev/stdout"),
       {"cfg.txt"},
       streamRefused("with", 1, "/dev/stdout"),
       configDetail(18, streamRule(1)),
       FAILED_CHECK,
       254},
      {"analyser: data file that is standard output through /dev/fd/1",
       writesEdited(cValid, withName(1), "/dev/fd/1"),
       {"cfg.txt"},
       streamRefused("with", 1, "/dev/fd/1"),
       configDetail(18, streamRule(1)),
       FAILED_CHECK,
       254},
      {"analyser: data file that is standard error",
       writesEdited(cValid, withoutName(0), "/proc/self/fd/2"),
       {"cfg.txt"},
       streamRefused("without", 0, "/proc/self/fd/2"),
       configDetail(10, streamRule(2)),
       FAILED_CHECK,
       254},
      {"analyser: missing data file",
       [](const TempFolder& rcFolder)
       {
         writeScenario(rcFolder, twoLayerScenario());
         // cfg.txt goes on naming the file, so the run meets the gap when it opens layer 1's data.
         // There is no value to point at, and the detail follows the file's description with ":
         // cannot open" directly.
         std::remove(rcFolder.file(withName(1)).c_str());
       },
       {"cfg.txt"},
       "\nCan't find input files\n",
       dataDetail(1, true, ": cannot open: No such file or directory"),
       EXITS,
       248},
      {"analyser: bit count beyond 32 bits",
       writes(withLayer(cValid, 1,
                        ScenarioLayer{"1.1", "30", "800 300 2147483648 300", "1100 300 1000 300"})),
       {"cfg.txt"},
       DATA_ERROR,
       dataDetail(1, true, ", value 3 on line 1: \"2147483648\" is outside the 32-bit range"),
       FAILED_CHECK,
       252},
      {"analyser: bit count below -2^31",
       writes(withLayer(cValid, 0, ScenarioLayer{"1.0", "15", "1000 400", "-2147483649 400"})),
       {"cfg.txt"},
       DATA_ERROR,
       dataDetail(0, false, ", value 1 on line 1: \"-2147483649\" is outside the 32-bit range"),
       FAILED_CHECK,
       252},
      {"analyser: a comma between two bit counts",
       writes(withLayer(cValid, 1,
                        ScenarioLayer{"1.1", "30", "800\n300\n700,300", "1100 300 1000 300"})),
       {"cfg.txt"},
       DATA_ERROR,
       dataDetail(1, true, ", value 4 on line 3: \",300\" is no decimal integer"),
       FAILED_CHECK,
       252},
      // The C library's conversion ran out of memory on the digits and the
      // value and every later one read as 0, with status 0: anchor 355, list "0".
      {"analyser: a bit count of 64 MiB of leading zeros under 64 MiB of memory",
       [cValid](const TempFolder& rcFolder)
       {
         writeScenario(rcFolder, cValid);
         // Replaces the ordinary file that writeScenario just left, so it must come second. The
         // zeros do not change the first value, which is still 800, and the row expects the report
         // and list of a normal run: a long token must be read in little memory, not refused.
         rcFolder.write(withName(1), std::string(64 << 20, '0') + "800 300 700 300");
       },
       {"cfg.txt"},
       TWO_LAYERS_REPORT,
       "",
       EXITS,
       0,
       "",
       "l1_decisions.txt",
       "0\n",
       LIMIT_64_MIB},
      {"analyser: anchor sum beyond 32 bits",
       writes(withLayer(cValid, 0, ScenarioLayer{"1.0", "15", "2147483000 2147483000", "1 1"})),
       {"cfg.txt"},
       "\nAnchor bits of layer 0 leave the 32-bit range\n",
       dataDetail(0, true,
                  ", value 2 on line 1: the anchor bits of layer 0 reach 4294966000, " + OUTSIDE +
                      ": " + TOO_MANY_BITS_ADVICE),
       FAILED_CHECK,
       252},

      // Memory: the tables of 2^24 frames cannot be had in 64 MiB.
      {"analyser: 2^24 frames under 64 MiB of memory",
       writes(withHeader(cValid, "2", "16777216", "30")),
       {"cfg.txt"},
       "",
       "DRAVAnalyser: cannot allocate 134217728 bytes for the bit pairs of layer 0\n",
       FAILED_CHECK,
       252,
       "",
       "",
       "",
       LIMIT_64_MIB},

      // Budgets and sums
      {"analyser: ratio that is not a number",
       writes(onePicture("nan", {4, 4}, {6, 7})),
       {"cfg.txt"},
       "\n Error : The tolerance budget is out of range on layer 1\n",
       configDetail(15, "tolerable ratio nan of layer 1 times its anchor bits 10 gives a budget of "
                        "nan, " +
                            OUTSIDE),
       FAILED_CHECK,
       251},
      {"analyser: infinite ratio",
       writes(onePicture("inf", {4, 4}, {6, 7})),
       {"cfg.txt"},
       "\n Error : The tolerance budget is out of range on layer 1\n",
       configDetail(15, "tolerable ratio inf of layer 1 times its anchor bits 10 gives a budget of "
                        "inf, " +
                            OUTSIDE),
       FAILED_CHECK,
       251},
      {"analyser: budget of 2^31",
       writes(onePicture("2.0", {1 << 29, 4}, {1 << 29, 7})),
       {"cfg.txt"},
       "\n Error : The tolerance budget is out of range on layer 1\n",
       // 2^29 + 2^29 anchor bits, times 2; a ratio of 2 looks like a percentage.
       configWarning(15, "ratio 2 of layer 1: did you mean 1.02?") +
           configDetail(15, "tolerable ratio 2 of layer 1 times its anchor bits 1073741824 gives "
                            "a budget of 2147483648, " +
                                OUTSIDE + ": " + TOO_MANY_BITS_ADVICE),
       FAILED_CHECK,
       251},
      {"analyser: knapsack prices beyond 32 bits",
       writes(Scenario{"2",
                       "2",
                       "1",
                       {layerFromPairs("1.0", "1", {{5, 2000000000}, {5, 2000000000}}),
                        layerFromPairs("1.0", "1", {{10, 20}, {10, 20}})}}),
       {"cfg.txt"},
       "\n Error : The bit sums are out of range on layer 1\n",
       // Two candidates of weight 10 save 2,000,000,000 - 10 each.
       sumDetail("layer 1", "the knapsack's prices add up to 3999999980"),
       FAILED_CHECK,
       251},
      {"analyser: report sum beyond 32 bits",
       writes(Scenario{"2",
                       "2",
                       "1",
                       {layerFromPairs("1.0", "1", {{5, 2000000000}, {5, 2000000000}}),
                        layerFromPairs("1.0", "1", {{0, 2000000000}, {0, 2000000000}})}}),
       {"cfg.txt"},
       "\n Error : The bit sums are out of range on layer 1\n",
       // Both pictures keep prediction and stand on 2,000,000,000 bits below.
       sumDetail("layer 1", "the bits without MA add up to 4000000000"),
       FAILED_CHECK,
       251},
      // Picture 0 of layer 1 stands on 2,000,000,000 bits of the base layer;
      // picture 1's negative count keeps the report inside 32 bits, but the
      // total carried forward at picture 0 is 2,200,000,000.
      {"analyser: sum carried forward beyond 32 bits",
       writes(Scenario{"2",
                       "2",
                       "1",
                       {layerFromPairs("1.0", "1", {{2000000000, 5}, {-1000000000, 5}}),
                        layerFromPairs("1.0", "1", {{200000000, 200000000}, {10, 10}})}}),
       {"cfg.txt"},
       "\n Warning : The constrain is too tight on layer 1\n" +
           reportText(1, 1200000010, "100.00", 1200000010, "100.00", 200000010, "16.67") +
           "\n Error : The bit sums are out of range on layer 1\n",
       sumDetail("layer 1, frame index 0",
                 "the bits of this and the lower layers add up to 2200000000"),
       FAILED_CHECK,
       251},
      // Picture 0 of layer 1 keeps prediction (its one extra bit does not fit
      // a budget the walk uses up) and stands on a chain of 2,000,000,000 bits
      // below: 2,200,000,000 carried forward. Picture 1's negative count
      // brings the report's sum without MA back to 1,200,000,000.
      {"analyser: chain bits carried forward beyond 32 bits",
       writes(Scenario{
           "2",
           "2",
           "1",
           {layerFromPairs("1.0", "1", {{0, 2000000000}, {1000000000, 0}}),
            layerFromPairs("1.0", "1", {{200000000, 200000001}, {-1000000000, -1000000000}})}}),
       {"cfg.txt"},
       reportText(1, 200000000, "100.00", 200000000, "100.00", 1200000000, "600.00") +
           "\n Error : The bit sums are out of range on layer 1\n",
       sumDetail("layer 1, frame index 0",
                 "the bits of its chain of pictures add up to 2200000000"),
       FAILED_CHECK,
       251},

      // Decision lists named like another file of the run: refused before
      // anything is read or written.
      {"analyser: list named like the configuration",
       writesEdited(cValid, "l1_decisions.txt", "cfg.txt"),
       {"cfg.txt"},
       alsoIs(1, "cfg.txt", "the configuration file", "cfg.txt"),
       listRefused(19, "the configuration file", "cfg.txt", "overwrite"),
       FAILED_CHECK,
       254,
       "",
       "cfg.txt",
       replaced(configText(cValid), "l1_decisions.txt", "cfg.txt")},
      // White space before a value crosses line ends: the list stands on line 20.
      {"analyser: list named like the configuration after an empty line",
       writesEdited(cValid, "l1_decisions.txt", "\ncfg.txt"),
       {"cfg.txt"},
       alsoIs(1, "cfg.txt", "the configuration file", "cfg.txt"),
       listRefused(20, "the configuration file", "cfg.txt", "overwrite"),
       FAILED_CHECK,
       254},
      {"analyser: list named like a bit file of the layer below",
       writesEdited(cValid, "l1_decisions.txt", "l0_with.txt"),
       {"cfg.txt"},
       alsoIs(1, "l0_with.txt", "the bit count file with inter-layer prediction of layer 0",
              "l0_with.txt"),
       listRefused(19, "the bit count file with inter-layer prediction of layer 0", "l0_with.txt",
                   "overwrite"),
       FAILED_CHECK,
       254,
       "",
       "l0_with.txt",
       cValid.acLayers[0].strWith},
      {"analyser: list named like its own bit file through ./",
       writesEdited(cValid, "l1_decisions.txt", "./l1_without.txt"),
       {"cfg.txt"},
       alsoIs(1, "./l1_without.txt", "the bit count file without inter-layer prediction of layer 1",
              "l1_without.txt"),
       listRefused(19, "the bit count file without inter-layer prediction of layer 1",
                   "l1_without.txt", "overwrite"),
       FAILED_CHECK,
       254,
       "",
       "l1_without.txt",
       cValid.acLayers[1].strWithout},
      {"analyser: list a symbolic link to the configuration",
       listLinkedTo("cfg.txt", true),
       {"cfg.txt"},
       alsoIs(1, "link.txt", "the configuration file", "cfg.txt"),
       listRefused(19, "the configuration file", "cfg.txt", "overwrite"),
       FAILED_CHECK,
       254,
       "",
       "cfg.txt",
       replaced(configText(cValid), "l1_decisions.txt", "link.txt")},
      {"analyser: list a hard link to a bit file",
       listLinkedTo("l0_without.txt", false),
       {"cfg.txt"},
       alsoIs(1, "link.txt", "the bit count file without inter-layer prediction of layer 0",
              "l0_without.txt"),
       listRefused(19, "the bit count file without inter-layer prediction of layer 0",
                   "l0_without.txt", "overwrite"),
       FAILED_CHECK,
       254,
       "",
       "l0_without.txt",
       cValid.acLayers[0].strWithout},
      {"analyser: list named like the list of the layer below",
       writesEdited(threeLayerScenario(), "l2_decisions.txt", "l1_decisions.txt"),
       {"cfg.txt"},
       alsoIs(2, "l1_decisions.txt", "the decision list of layer 1", "l1_decisions.txt"),
       listRefused(26, "the decision list of layer 1", "l1_decisions.txt", "replace"),
       FAILED_CHECK,
       254,
       "",
       "l1_decisions.txt",
       ""},
      {"analyser: two lists of one new name, written two ways",
       writesEdits(threeLayerScenario(),
                   {{"l1_decisions.txt", "new.txt"}, {"l2_decisions.txt", "./new.txt"}}),
       {"cfg.txt"},
       alsoIs(2, "./new.txt", "the decision list of layer 1", "new.txt"),
       listRefused(26, "the decision list of layer 1", "new.txt", "replace"),
       FAILED_CHECK,
       254},
      // The names compared are those the label makes: cfg with .txt.
      {"analyser: list that the label names like the configuration",
       writesEdited(cValid, "l1_decisions.txt", "cfg"),
       {"cfg.txt", ".txt"},
       alsoIs(1, "cfg.txt", "the configuration file", "cfg.txt"),
       listRefused(19, "the configuration file", "cfg.txt", "overwrite"),
       FAILED_CHECK,
       254},
      // Layer 0's list is never written; a null device keeps nothing to lose.
      {"analyser: base layer's list named like the configuration",
       writesEdited(cValid, "l0_decisions.txt", "cfg.txt"),
       {"cfg.txt"},
       TWO_LAYERS_REPORT,
       "",
       EXITS,
       0,
       "",
       "cfg.txt",
       replaced(configText(cValid), "l0_decisions.txt", "cfg.txt")},
      {"analyser: base layer's list named like layer 1's",
       writesEdited(cValid, "l0_decisions.txt", "l1_decisions.txt"),
       {"cfg.txt"},
       TWO_LAYERS_REPORT,
       "",
       EXITS,
       0,
       "",
       "l1_decisions.txt",
       "0\n"},
      {"analyser: every list on a null device",
       withDevice(writesEdits(threeLayerScenario(), {{"l0_decisions.txt", "null"},
                                                     {"l1_decisions.txt", "null"},
                                                     {"l2_decisions.txt", "null"}}),
                  "null", DeviceNode::NUL),
       {"cfg.txt"},
       threeLayerReport(),
       "",
       EXITS,
       0},

      // Decision lists that cannot be written: told before the layer is
      // decided, and again where the list fails.
      {"analyser: list in a missing folder",
       writesEdited(cValid, "l1_decisions.txt", "no_such_folder/l1.txt"),
       {"cfg.txt"},
       TWO_LAYERS_REPORT + LIST_ERROR,
       listWarning("open", 1, "no_such_folder/l1.txt", ENOENT) +
           listDetail("open", 1, "no_such_folder/l1.txt", ENOENT),
       EXITS,
       248},
      {"analyser: list on a full device",
       withDevice(writesEdited(cValid, "l1_decisions.txt", "full"), "full", DeviceNode::FULL),
       {"cfg.txt"},
       TWO_LAYERS_REPORT + LIST_ERROR,
       listWarning("write", 1, "full", ENOSPC) + listDetail("write", 1, "full", ENOSPC),
       EXITS,
       248},
      {"analyser: list a symbolic link to itself",
       [](const TempFolder& rcFolder)
       {
         // The configuration must name loop.txt, and nothing of that name may exist yet, since
         // symlink does not replace a file.
         writesEdited(twoLayerScenario(), "l1_decisions.txt", "loop.txt")(rcFolder);
         // The link's target is its own bare name, looked up in its own folder, so following it
         // never reaches a file and opening it ends with ELOOP, the error both expected lines
         // carry.
         if (symlink("loop.txt", rcFolder.file("loop.txt").c_str()) != 0)
         {
           throw std::runtime_error("cannot link loop.txt");
         }
       },
       {"cfg.txt"},
       TWO_LAYERS_REPORT + LIST_ERROR,
       listWarning("open", 1, "loop.txt", ELOOP) + listDetail("open", 1, "loop.txt", ELOOP),
       EXITS,
       248},
      {"analyser: list that is a folder",
       writesEdited(cValid, "l1_decisions.txt", "."),
       {"cfg.txt"},
       TWO_LAYERS_REPORT + LIST_ERROR,
       listWarning("open", 1, ".", EISDIR) + listDetail("open", 1, ".", EISDIR),
       EXITS,
       248},
  };
}

// The part of a row's run that is particular to the analyser, handed to runCase as a function. The
// test prepares no folder and picks no destination for standard output itself; both arrive here as
// arguments.
RunResult runOne(const HostileCase& rcCase, const TempFolder& rcFolder,
                 const std::string& strStdout)
{
  // The row's memory limit is passed along with this one run, so the test process can still build
  // inputs that are themselves as large as the limit.
  return runAnalyser(rcFolder, rcCase.astrArgs, strStdout,
                     addressSpaceLimit(rcCase.ullAddressSpace));
}

// Runs one row and compares standard output, then status and standard error. The checks are of the
// EXPECT kind, so a wrong text does not hide a wrong status: a failing row reports both.
TEST_P(Hostile, EndsWithItsMessageAndStatus)
{
  const HostileCase&             rcCase = GetParam();
  std::string                    strSkipped;
  // An empty result means that the row could not be run here, and strSkipped then carries the
  // reason. analyserLimitUnusable is handed over so that runCase can ask whether a memory limit
  // can be used at all.
  const std::optional<RunResult> cResult =
      runCase(rcCase, analyserLimitUnusable, runOne, strSkipped);
  if (!cResult)
  {
    // GTEST_SKIP returns from the test body, so the lines below are reached only when cResult
    // holds a value.
    GTEST_SKIP() << strSkipped;
  }
  // The banner is added here once, which is why rows leave it out, even the row that expects an
  // empty text. The comparison covers the complete output, so an extra line fails the row as
  // surely as a missing one.
  EXPECT_EQ(cResult->strOut, BANNER + rcCase.strExpectedOut);
  // EXITS rows must end with the same status in both builds. The other rows end by a failed check,
  // where the build decides between an abort and the row's status, so they need the other
  // comparison.
  if (rcCase.eEnding == EXITS)
  {
    expectExit(*cResult, rcCase.iStatus, rcCase.strExpectedErr);
  }
  else
  {
    expectFailedCheck(*cResult, rcCase.iStatus, rcCase.strExpectedErr);
  }
}

// googletest calls hostileCases() while it registers the tests, which is cheap because the set-up
// steps are still uncalled. Test names may hold just letters, digits and underscores and must
// differ within the suite, so rowName has to turn a row's description into such a name, and two
// descriptions should differ in more than punctuation.
INSTANTIATE_TEST_SUITE_P(Inputs, Hostile, testing::ValuesIn(hostileCases()), rowName<HostileCase>);
} // namespace
