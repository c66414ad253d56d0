/*
 * Holds the small scenarios worked out by hand, writes them out as a configuration and data files,
 * and builds the texts a run is expected to print. A Scenario keeps its settings and file contents
 * as text; configText lays out cfg.txt from it and writeScenario adds two bit count files per
 * layer. The line numbers in expected messages rest on the layout of configText, so a line added
 * there has to be followed in fileLine and in the fixtures that count lines themselves.
 */
#include "Scenario.h"

#include <sstream>
#include <stdexcept>

const char* const BANNER = "**************    VESK DRAV Analyser   **************\n\n";
const char* const ASSERTION_TEXT = "Assertion `0' failed.";

// The first number of a pair goes to the file with prediction, the second to the one without, one
// picture per line.
ScenarioLayer layerFromPairs(const std::string& strRatio, const std::string& strFps,
                             const std::vector<std::pair<long long, long long>>& aPairs)
{
  std::ostringstream cWith;
  std::ostringstream cWithout;
  for (const auto& rPair : aPairs)
  {
    cWith << rPair.first << "\n";
    cWithout << rPair.second << "\n";
  }
  return ScenarioLayer{strRatio, strFps, cWith.str(), cWithout.str()};
}

Scenario twoLayerScenario()
{
  // Four frames at rate 30 give the base layer at rate 15 two pictures, at frames 0 and 2, and
  // layer 1 four. Coding frame 0 or 2 of layer 1 without prediction costs 300 bits more.
  return Scenario{
      "2",
      "4",
      "30",
      {layerFromPairs("1.0", "15", {{1000, 1000}, {400, 400}}),
       layerFromPairs("1.1", "30", {{800, 1100}, {300, 300}, {700, 1000}, {300, 300}})}};
}

Scenario threeLayerScenario()
{
  Scenario cScenario = twoLayerScenario();
  cScenario.strLayerNum = "3";
  cScenario.acLayers.push_back(cScenario.acLayers[1]);
  return cScenario;
}

Scenario threeRatesScenario()
{
  // Ten frames at rate 60 make 3 pictures at rate 15 (frames 0, 4 and 8), 5 at rate 30 and 10 at
  // rate 60. The counts without prediction are all different, so a value tells its layer and
  // picture.
  return Scenario{
      "3",
      "10",
      "60",
      {layerFromPairs("1.0", "15", {{10, 11}, {10, 12}, {10, 13}}),
       layerFromPairs("1.0", "30", {{10, 21}, {10, 22}, {10, 23}, {10, 24}, {10, 25}}),
       layerFromPairs(
           "1.0", "60",
           {{7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}, {7, 7}, {7, 8}, {7, 9}, {7, 10}})}};
}

std::string replaced(std::string strText, const std::string& strFrom, const std::string& strTo)
{
  // Only the first occurrence is replaced. A text that is absent throws, so a changed fixture
  // cannot leave a test running on unaltered input.
  const size_t uiAt = strText.find(strFrom);
  if (uiAt == std::string::npos)
  {
    throw std::runtime_error("no " + strFrom + " in the fixture");
  }
  strText.replace(uiAt, strFrom.size(), strTo);
  return strText;
}

std::string withName(size_t uiLayer)
{
  return "l" + std::to_string(uiLayer) + "_with.txt";
}
std::string withoutName(size_t uiLayer)
{
  return "l" + std::to_string(uiLayer) + "_without.txt";
}
std::string decisionsName(size_t uiLayer)
{
  return "l" + std::to_string(uiLayer) + "_decisions.txt";
}

std::string configText(const Scenario& rcScenario, const std::string& strNameFolder)
{
  const std::string  strPrefix = strNameFolder.empty() ? "" : strNameFolder + "/";
  std::ostringstream cText;
  cText << "layer decision configuration\n"
        << "----------------------------------------\n"
        << rcScenario.strLayerNum << "          number of layers\n"
        << rcScenario.strFrameNum << "        number of frames\n"
        << rcScenario.strInFps << "         input frame rate\n"
        << "----------------------------------------\n";
  for (size_t uiLayer = 0; uiLayer < rcScenario.acLayers.size(); uiLayer++)
  {
    const ScenarioLayer& rcLayer = rcScenario.acLayers[uiLayer];
    cText << "layer " << uiLayer << "\n"
          << rcLayer.strRatio << "       tolerable ratio\n"
          << rcLayer.strFps << "         frame rate\n"
          << strPrefix << withoutName(uiLayer) << "   bits without inter-layer prediction\n"
          << strPrefix << withName(uiLayer) << "      bits with inter-layer prediction\n"
          << strPrefix << decisionsName(uiLayer) << "     decision list\n"
          << "----------------------------------------\n";
  }
  return cText.str();
}

void writeScenario(const TempFolder& rcFolder, const Scenario& rcScenario,
                   const std::string& strNameFolder)
{
  // strNameFolder changes only the names inside cfg.txt. The data files go straight into rcFolder,
  // so the prefix has to lead back there if the run is to find them.
  rcFolder.write("cfg.txt", configText(rcScenario, strNameFolder));
  for (size_t uiLayer = 0; uiLayer < rcScenario.acLayers.size(); uiLayer++)
  {
    rcFolder.write(withName(uiLayer), rcScenario.acLayers[uiLayer].strWith);
    rcFolder.write(withoutName(uiLayer), rcScenario.acLayers[uiLayer].strWithout);
  }
}

std::string twoLayerReport()
{
  // The anchor is 1400 bits of the base layer plus 2100 of layer 1. The tolerance of 10% allows
  // 350 more, enough for one drop of 300 but not two: 3800. Dropping at frame 0 makes the base
  // picture of 1000 bits needless, which leaves 2800.
  return reportText(1, 3500, "110.00", 3800, "108.57", 2800, "80.00");
}

std::string threeLayerReport()
{
  // Layer 2 adds 2100 bits to the anchor, and 560 more are tolerated. The 300 spent in layer 1
  // leave no room for another 300, hence 5900.
  return twoLayerReport() + reportText(2, 5600, "110.00", 5900, "105.36", 4300, "76.79");
}

std::string reportText(int iLayer, int iAnchorBits, const std::string& strRequired, int iWithMA,
                       const std::string& strWithRatio, int iWithoutMA,
                       const std::string& strWithoutRatio)
{
  // The ratios come in as text, so the expected rounding is spelled out by the caller: 3800 of
  // 3500 is 108.571 and so on, given as 108.57.
  std::ostringstream cText;
  cText << "\n"
        << std::string(60, '#') << "\n Layer : " << iLayer << "\n"
        << " Anchor bits : " << iAnchorBits << "\n"
        << " Tolerated loss as requiring : " << strRequired << "%\n"
        << " Theoretical bits with MA : " << iWithMA << "\n"
        << " Ratio (theoretical bits with MA/anchor bits) : " << strWithRatio << "%\n"
        << " Theoretical bits without MA : " << iWithoutMA << "\n"
        << " Ratio (theoretical bits without MA/anchor bits) : " << strWithoutRatio << "%\n";
  return cText.str();
}

std::string configDetail(int iLine, const std::string& strWhat, const std::string& strProgram)
{
  return strProgram + ": config file \"cfg.txt\", line " + std::to_string(iLine) + ": " + strWhat +
         "\n";
}

const char* const TOO_MANY_BITS_ADVICE =
    "split the sequence into shorter runs, or give the bits of every file in a coarser unit, "
    "such as bytes";

std::string configWarning(int iLine, const std::string& strWhat)
{
  // The word warning travels in the place of the program's name, which gives the line the very
  // prefix that withoutWarnings looks for.
  return configDetail(iLine, strWhat, "DRAVAnalyser: warning");
}

std::string withoutWarnings(const std::string& strErr)
{
  std::istringstream cLines(strErr);
  std::string        strKept;
  for (std::string strLine; std::getline(cLines, strLine);)
  {
    // rfind from position 0 can match only at the start of the line, so a line that merely quotes
    // the prefix is kept. Each kept line gets a line end, even a last one that had none.
    strKept += strLine.rfind("DRAVAnalyser: warning: ", 0) == 0 ? "" : strLine + "\n";
  }
  return strKept;
}

int fileLine(int iLayer, bool bWith)
{
  return 10 + 7 * iLayer + (bWith ? 1 : 0);
}

std::string lengthText(int iLayer, bool bWith, const std::string& strHolds,
                       const std::string& strEffect)
{
  // The text has no program name and no line end, as configDetail and configWarning put both
  // around what they are given.
  return "bit count file \"" + (bWith ? withName(iLayer) : withoutName(iLayer)) + "\" (layer " +
         std::to_string(iLayer) + ", " + (bWith ? "with" : "without") +
         " inter-layer prediction) holds " + strHolds + ": " + strEffect;
}

std::string sumDetail(const std::string& strWhere, const std::string& strSum,
                      const std::string& strProgram)
{
  return strProgram + ": " + strWhere + ": " + strSum + ", outside the 32-bit range\n";
}
