// The command line, the configuration file and the value checks through a
// run of the analyser: each fault's message and status, the layouts that
// pass, the usage text and the label on every file.
#include <cstdio>
#include <string>
#include <vector>

#include "Expectations.h"

namespace
{
// The stated count and the number of blocks are set apart, so that they can contradict each other:
// "7" with 3 blocks promises seven layers and writes three. Added blocks are copies of the last
// layer, so the scenario must come with at least one.
Scenario withLayers(Scenario cScenario, const std::string& strLayerNum, size_t uiBlocks)
{
  cScenario.strLayerNum = strLayerNum;
  cScenario.acLayers.resize(uiBlocks, cScenario.acLayers.back());
  return cScenario;
}

// Gives each layer its rate and makes as many layer blocks as there are rates. The stated layer
// count is left alone, so a two-layer scenario needs exactly two rates for count and blocks to
// agree.
Scenario withFps(Scenario cScenario, const std::string& strInFps,
                 const std::vector<std::string>& astrFps)
{
  cScenario.strInFps = strInFps;
  cScenario.acLayers.resize(astrFps.size(), cScenario.acLayers.back());
  for (size_t ui = 0; ui < astrFps.size(); ui++)
  {
    cScenario.acLayers[ui].strFps = astrFps[ui];
  }
  return cScenario;
}

Scenario withRatios(Scenario cScenario, const std::string& strRatio0, const std::string& strRatio1)
{
  cScenario.acLayers[0].strRatio = strRatio0;
  cScenario.acLayers[1].strRatio = strRatio1;
  return cScenario;
}

// The count is passed as text, so that a case can write what is no valid count, such as "-1".
Scenario withFrameNum(Scenario cScenario, const std::string& strFrameNum)
{
  cScenario.strFrameNum = strFrameNum;
  return cScenario;
}

const std::string READ_ERROR = "\n\nError while reading from config file \"cfg.txt\"\n\n";

struct ConfigCase
{
  const char* pcName;
  std::string strConfig;
  std::string strExpectedOut;      ///< after the banner
  int         iStatus;             ///< exit status in both builds, or -1 for a failed check
  std::string strExpectedErr = ""; ///< the detail line on standard error
};

const std::string CONFIG_ENDS = "the file ends before the line feed of this line";

TEST(Configuration, EachFaultGetsItsMessageAndStatus)
{
  const std::string strValid = configText(twoLayerScenario());
  // The file name has 16 characters, so 1008 slashes bring it to one more than the 1023 that are
  // accepted.
  const std::string strLongName =
      std::string(1024 - 16, '/') + "l1_decisions.txt"; // 1024 characters
  const ConfigCase acCases[] = {
      {"last line without its line feed", strValid.substr(0, strValid.size() - 1), READ_ERROR, 1,
       configDetail(20, CONFIG_ENDS)},
      {"a word before the value", replaced(strValid, "2          number", "layers 2"), READ_ERROR,
       1, configDetail(3, "\"layers\" is no decimal integer")},
      {"a word on the line after an empty one",
       replaced(strValid, "30         input frame rate", "\nthirty"), READ_ERROR, 1,
       configDetail(6, "\"thirty\" is no decimal integer")},
      {"a ratio that is no number", replaced(strValid, "1.1       tolerable", "x"), READ_ERROR, 1,
       configDetail(15, "\"x\" is no number")},
      {"seven layers but three blocks", configText(withLayers(twoLayerScenario(), "7", 3)),
       READ_ERROR, 1, configDetail(28, CONFIG_ENDS)},
      {"layer count -1 with two blocks", configText(withLayers(twoLayerScenario(), "-1", 2)),
       READ_ERROR, 1, configDetail(21, CONFIG_ENDS)},
      {"a name of 1024 characters", replaced(strValid, "l1_decisions.txt", strLongName), READ_ERROR,
       1, configDetail(19, "the name is longer than 1023 characters")},
      {"a NUL byte inside a name",
       replaced(strValid, "l1_decisions.txt", std::string("l1_deci\0sions.txt", 17)), READ_ERROR, 1,
       configDetail(19, "the name holds a NUL byte")},
      {"a line of 1024 characters before its line feed",
       replaced(strValid, "layer 1\n", std::string(1024, 'x') + "\n"), READ_ERROR, 1,
       configDetail(14, "no line feed within 1024 characters")},
      {"a word of 50 letters is cut at 40",
       replaced(strValid, "2          number", std::string(50, 'w')), READ_ERROR, 1,
       configDetail(3, "\"" + std::string(40, 'w') + "\"... is no decimal integer")},
      {"an escape sequence in place of a rate",
       replaced(strValid, "30         input frame rate", "\x1b[2J"), READ_ERROR, 1,
       configDetail(5, "\"\\x1b[2J\" is no decimal integer")},
      // A refusal names the line of the value, the layer and the rule on standard error:
      // the layer count on line 3, the frame count on line 4, the input rate on line 5,
      // then layer L's ratio on line 8 + 7L and its rate on line 9 + 7L.
      {"seven layers, seven blocks", configText(withLayers(twoLayerScenario(), "7", 7)),
       "Invalidated layer number\n", -1, configDetail(3, "layer count 7 is not 2 to 6")},
      {"one layer", configText(withLayers(twoLayerScenario(), "1", 1)),
       "Invalidated layer number\n", -1, configDetail(3, "layer count 1 is not 2 to 6")},
      {"no layer", configText(withLayers(twoLayerScenario(), "0", 0)), "Invalidated layer number\n",
       -1, configDetail(3, "layer count 0 is not 2 to 6")},
      {"frame count 0", configText(withFrameNum(twoLayerScenario(), "0")),
       "Invalidated frame number\n", -1, configDetail(4, "frame count 0 is not 1 to 16777216")},
      {"frame count -1", configText(withFrameNum(twoLayerScenario(), "-1")),
       "Invalidated frame number\n", -1,
       configDetail(4, "frame count 4294967295 is not 1 to 16777216")},
      {"frame count above 2^24", configText(withFrameNum(twoLayerScenario(), "16777217")),
       "Invalidated frame number\n", -1,
       configDetail(4, "frame count 16777217 is not 1 to 16777216")},
      {"ratio 0.99", configText(withRatios(twoLayerScenario(), "1.0", "0.99")),
       "Invalidated tolerable ratio\n", -1,
       configDetail(15, "tolerable ratio 0.99 of layer 1 is below 1.0")},
      {"rates 15 then 20", configText(withFps(twoLayerScenario(), "60", {"15", "20"})),
       "Invalidated fps parameters\n", -1,
       configDetail(16, "frame rate 20 of layer 1 is no multiple of the frame rate 15 of layer 0")},
      {"rates 30 then 15", configText(withFps(twoLayerScenario(), "30", {"30", "15"})),
       "Invalidated fps parameters\n", -1,
       configDetail(16, "frame rate 15 of layer 1 is below the frame rate 30 of layer 0")},
      {"input 50 over a layer at 15", configText(withFps(twoLayerScenario(), "50", {"15", "15"})),
       "Invalidated fps parameters\n", -1,
       configDetail(9, "frame rate 15 of layer 0 does not divide the input frame rate 50")},
      {"base layer rate 0", configText(withFps(twoLayerScenario(), "30", {"0", "30"})),
       "Invalidated fps parameters\n", -1,
       configDetail(9, "frame rate 0 of layer 0 does not divide the input frame rate 30")},
      {"input rate 0", configText(withFps(twoLayerScenario(), "0", {"15", "30"})),
       "Invalidated fps parameters\n", -1,
       configDetail(5,
                    "input frame rate 0 is no positive multiple of the frame rate 15 of layer 0")},
      {"lower layer's fault first",
       configText(withFps(withRatios(twoLayerScenario(), "0.5", "1.0"), "60", {"15", "20"})),
       "Invalidated tolerable ratio\n", -1,
       configDetail(8, "tolerable ratio 0.5 of layer 0 is below 1.0")},
  };
  for (const ConfigCase& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    TempFolder cFolder;
    cFolder.write("cfg.txt", rcCase.strConfig);
    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
    EXPECT_EQ(cResult.strOut, BANNER + rcCase.strExpectedOut);
    // Faults in reading end the run with status 1 in both builds. A value that reads well but
    // breaks a rule ends it by a failed check, whose end depends on the build, so
    // expectFailedCheck judges it, with 254 as the status.
    if (rcCase.iStatus >= 0)
    {
      expectExit(cResult, rcCase.iStatus, rcCase.strExpectedErr);
    }
    else
    {
      expectFailedCheck(cResult, 254, rcCase.strExpectedErr);
    }
    EXPECT_FALSE(cFolder.exists(decisionsName(1))) << "no analyser may run";
  }
}

TEST(Configuration, AcceptedLayouts)
{
  // Each is a valid run of the two-layer scenario; the decision list proves it ran.
  const std::string strValid = configText(twoLayerScenario());
  std::string       strCrLf;
  // A carriage return kept at the end of a name would send the list to a file of another name, and
  // the check for decisionsName(1) below would fail.
  for (char c : strValid)
  {
    strCrLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  std::string strLongName; // 1023 characters that name the list file
  while (strLongName.size() < 1023 - 16)
  {
    strLongName += "./";
  }
  // The loop stops at 1008 characters; 1006 of them are kept, which with the slash and the 16
  // characters of the file name make 1023. Each "./" stays in the same folder and a doubled slash
  // counts as one, so the path still names l1_decisions.txt.
  strLongName = strLongName.substr(0, 1023 - 16 - 1) + "/l1_decisions.txt";
  // Layer 0 at the input rate has four pictures, and its files two values each.
  std::string strBaseFilesShort;
  // The order of the two passes matters, because the warnings are joined into one expected text.
  for (const bool bWith : {false, true})
  {
    strBaseFilesShort += configWarning(
        fileLine(0, bWith),
        lengthText(0, bWith, "2 values for 4 pictures",
                   "2 values are missing, which may be anywhere: every picture after a missing "
                   "value is read with a later picture's bits, and pictures 3 to 4 as 0 bits"));
  }
  // strWarnings is the standard error to expect, so a case that leaves it out expects none.
  // 0x1.1p0 is 1 + 1/16 = 1.0625, which is above the lower bound of 1.0; the last case takes a
  // ratio and rates at the very edge of what the rules accept.
  const struct
  {
    const char* pcName;
    std::string strConfig;
    std::string strWarnings = "";
  } acCases[] = {
      {"as written", strValid},
      {"carriage returns before the line feeds", strCrLf},
      {"lines after the last block", strValid + "trailing notes\nmore\n"},
      {"a name of 1023 characters", replaced(strValid, "l1_decisions.txt", strLongName)},
      {"a ratio in hexadecimal floating point",
       replaced(strValid, "1.1       tolerable", "0x1.1p0")},
      {"ratio exactly 1.0 and equal rates",
       configText(withRatios(withFps(twoLayerScenario(), "30", {"30", "30"}), "1.0", "1.0")),
       strBaseFilesShort},
  };
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    TempFolder cFolder;
    writeScenario(cFolder, twoLayerScenario());
    // Has to follow writeScenario, which writes a cfg.txt of its own. The bit count files stay
    // those of the plain scenario, which is why the case with layer 0 at rate 30 finds two values
    // where four are needed.
    cFolder.write("cfg.txt", rcCase.strConfig);
    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
    expectExit(cResult, 0, rcCase.strWarnings);
    // Only the start is compared, as the report after it depends on the rates and ratios of the
    // case.
    EXPECT_EQ(cResult.strOut.substr(0, std::string(BANNER).size()), BANNER);
    EXPECT_TRUE(cFolder.exists(decisionsName(1)));
  }
}

TEST(CommandLine, UsageAndUnreadableConfiguration)
{
  // On screen: an empty line, "usage:", an empty line, the command form, an empty line.
  const std::string strUsage = "\nusage:\n\nDRAVAnalyser <ConfigFile> [FileLabel]\n\n";
  TempFolder        cFolder;
  cFolder.write("cfg.txt", configText(twoLayerScenario()));
  const struct
  {
    const char*              pcName;
    std::vector<std::string> astrArgs;
    std::string              strExpectedOut;
    std::string              strExpectedErr;
  } acCases[] = {
      {"no argument", {}, strUsage, ""},
      {"three arguments", {"cfg.txt", "_a", "_b"}, strUsage, ""},
      {"missing configuration",
       {"missing.txt"},
       "\n\nCannot open config file \"missing.txt\"\n\n",
       "DRAVAnalyser: config file \"missing.txt\": cannot open: No such file or directory\n"},
      {"configuration is a folder",
       {"."},
       "\n\nError while reading from config file \".\"\n\n",
       "DRAVAnalyser: config file \".\", line 1: cannot read: Is a directory\n"},
  };
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    const RunResult cResult = runAnalyser(cFolder, rcCase.astrArgs);
    EXPECT_EQ(cResult.strOut, BANNER + rcCase.strExpectedOut);
    expectExit(cResult, 1, rcCase.strExpectedErr);
  }
}

TEST(CommandLine, LabelNamesEveryFileOfEveryLayer)
{
  TempFolder     cFolder;
  const Scenario cScenario = twoLayerScenario();
  writeScenario(cFolder, cScenario);
  // Each bit count file is moved to its labelled name, with the label before ".txt", and the plain
  // one is removed: a run that left the label off one of them would not find that file.
  for (size_t uiLayer = 0; uiLayer < 2; uiLayer++)
  {
    const std::string strWith = cFolder.read(withName(uiLayer));
    const std::string strWithout = cFolder.read(withoutName(uiLayer));
    cFolder.write(replaced(withName(uiLayer), ".txt", "_qp32.txt"), strWith);
    cFolder.write(replaced(withoutName(uiLayer), ".txt", "_qp32.txt"), strWithout);
    std::remove(cFolder.file(withName(uiLayer)).c_str());
    std::remove(cFolder.file(withoutName(uiLayer)).c_str());
  }
  // cfg.txt keeps its name and still holds the plain file names: the label is added to the names
  // read from it, not to the configuration's own.
  const RunResult cResult = runAnalyser(cFolder, {"cfg.txt", "_qp32"});
  expectExit(cResult, 0);
  EXPECT_EQ(cFolder.read("l1_decisions_qp32.txt"), "0\n");
  EXPECT_FALSE(cFolder.exists(decisionsName(1)));
  EXPECT_FALSE(cFolder.exists("l0_decisions_qp32.txt")); // the base layer has no list
}
} // namespace
