// Fuzz target: the bit count file reader, on arbitrary bytes as the data files
// of a small valid configuration.
// Input: "LAYOUT|F0W|F0O|F1W|F1O|..." split at '|': a layout digit (see
// LAYOUTS; anything else is layout 0), then per layer the contents of its
// file with inter-layer prediction and of its file without it. Missing parts
// are empty files; a part "@dir" is a folder in place of the file.
//
// Compared with the reference model's reading: the pairs at every frame
// index (0 where a layer holds no picture or a file ran out), the anchor
// totals, standard output and the result, also for a read that fails
// half-way. And each file read by the reader alone in buffers of 1, 3 and 7
// bytes, which cut every token somewhere, says what it says in its own
// buffer: the same values, then the same end or fault, value number, line
// and excerpt.
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "FuzzSupport.h"
#include "Probes.h"
#include "ReferenceModel.h"
#include "Scenario.h"
#include "files/BitCountReader.h"

namespace
{
struct Layout
{
  UInt              uiFrameNum;
  UInt              uiInFps;
  std::vector<UInt> auiFps;
};

// Steps 4, 2, 1 with a frame count no multiple of 4; steps 3, 1; six layers
// at one rate.
const Layout LAYOUTS[] = {{10, 4, {1, 2, 4}}, {7, 3, {1, 3}}, {5, 1, {1, 1, 1, 1, 1, 1}}};

const std::string DIRECTORY_PART = "@dir";

// What the reference model reads from the fuzzed parts.
reference::ReadOutcome modelRead(const Layout& rcLayout, const std::vector<std::string>& astrParts)
{
  reference::Settings cSettings;
  cSettings.uiFrameNum = rcLayout.uiFrameNum;
  cSettings.uiInFps = rcLayout.uiInFps;
  cSettings.auiFps = rcLayout.auiFps;
  cSettings.afRatio.assign(rcLayout.auiFps.size(), 1.0f);
  std::vector<std::pair<reference::DataFile, reference::DataFile>> acFiles;
  for (size_t uiLayer = 0; uiLayer < rcLayout.auiFps.size(); uiLayer++)
  {
    const std::string& strWith = astrParts[2 * uiLayer];
    const std::string& strWithout = astrParts[2 * uiLayer + 1];
    acFiles.emplace_back(reference::DataFile{strWith, strWith == DIRECTORY_PART},
                         reference::DataFile{strWithout, strWithout == DIRECTORY_PART});
  }
  return reference::readData(cSettings, acFiles);
}

// The layout as a scenario whose data files hold the fuzzed parts.
Scenario scenarioOf(const Layout& rcLayout, const std::vector<std::string>& astrParts)
{
  Scenario cScenario{std::to_string(rcLayout.auiFps.size()),
                     std::to_string(rcLayout.uiFrameNum),
                     std::to_string(rcLayout.uiInFps),
                     {}};
  for (size_t uiLayer = 0; uiLayer < rcLayout.auiFps.size(); uiLayer++)
  {
    cScenario.acLayers.push_back(ScenarioLayer{"1.0", std::to_string(rcLayout.auiFps[uiLayer]),
                                               astrParts[2 * uiLayer], astrParts[2 * uiLayer + 1]});
  }
  return cScenario;
}

// Writes the scenario into the private folder; a part DIRECTORY_PART is a
// folder in place of its file.
void writeFuzzedScenario(const Scenario& rcScenario)
{
  const TempFolder& rcFolder = privateFolder();
  for (size_t uiLayer = 0; uiLayer < rcScenario.acLayers.size(); uiLayer++)
  {
    removePath(rcFolder.file(withName(uiLayer))); // a folder of the run before
    removePath(rcFolder.file(withoutName(uiLayer)));
  }
  writeScenario(rcFolder, rcScenario, rcFolder.path());
  for (size_t uiLayer = 0; uiLayer < rcScenario.acLayers.size(); uiLayer++)
  {
    const ScenarioLayer& rcLayer = rcScenario.acLayers[uiLayer];
    for (const auto& rcFile : {std::make_pair(withName(uiLayer), rcLayer.strWith),
                               std::make_pair(withoutName(uiLayer), rcLayer.strWithout)})
    {
      if (rcFile.second == DIRECTORY_PART)
      {
        removePath(rcFolder.file(rcFile.first));
        makeFolder(rcFolder.file(rcFile.first));
      }
    }
  }
}

// What the reader says of a file: its values, then how the reading ended
// and, for a fault, the value's number and line, its excerpt or errno.
std::string readerTranscript(const std::string& strPath, size_t uiBufferSize)
{
  const int       iFd = open(strPath.c_str(), O_RDONLY);
  BitCountReader* pcReader = nullptr;
  FUZZ_CHECK(iFd >= 0 && BitCountReader::create(pcReader) == Err::m_nOK &&
                 pcReader->init(iFd, uiBufferSize) == Err::m_nOK,
             strPath);
  std::string            strTranscript;
  Int                    iValue = 0;
  BitCountReader::Result eResult = BitCountReader::VALUE;
  while ((eResult = pcReader->readValue(iValue)) == BitCountReader::VALUE)
  {
    strTranscript += std::to_string(iValue) + " ";
  }
  strTranscript += "| result " + std::to_string(eResult);
  if (eResult != BitCountReader::END_OF_FILE)
  {
    strTranscript += ", value " + std::to_string(pcReader->getValueNumber()) + " on line " +
                     std::to_string(pcReader->getLine()) + ": " + pcReader->getExcerpt().quoted() +
                     " errno " + std::to_string(pcReader->getErrno());
  }
  pcReader->destroy();
  close(iFd);
  return strTranscript;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize)
{
  std::vector<std::string> astrParts(1);
  for (size_t ui = 0; ui < uiSize; ui++)
  {
    if (pData[ui] == '|')
    {
      astrParts.emplace_back();
    }
    else
    {
      astrParts.back() += static_cast<char>(pData[ui]);
    }
  }
  const size_t  uiLayoutNum = sizeof(LAYOUTS) / sizeof(LAYOUTS[0]);
  const size_t  uiLayout = astrParts[0].size() == 1 && astrParts[0][0] >= '0' &&
                                  static_cast<size_t>(astrParts[0][0] - '0') < uiLayoutNum
                               ? static_cast<size_t>(astrParts[0][0] - '0')
                               : 0;
  const Layout& rcLayout = LAYOUTS[uiLayout];
  const size_t  uiLayers = rcLayout.auiFps.size();
  astrParts.erase(astrParts.begin());
  astrParts.resize(2 * uiLayers);

  writeFuzzedScenario(scenarioOf(rcLayout, astrParts));
  std::string strConfig = privateFile("cfg.txt");

  ParametersProbe cParameters;
  char            acProgram[] = "DRAVAnalyser";
  char*           apcArgv[] = {acProgram, &strConfig[0], nullptr};
  FUZZ_CHECK(cParameters.init(2, apcArgv) == Err::m_nOK, "the layout passes the checks");

  // The two steps of the analyser's init, without the check that would end
  // a debug build on a read error.
  AnalyserProbe cAnalyser(&cParameters);
  FUZZ_CHECK(cAnalyser.xInitData() == Err::m_nOK, "tables allocated");
  OutputCapture cOutput(false);
  const ErrVal  nRead = cAnalyser.xReadData();
  FUZZ_CHECK(cOutput.out().empty(), "the reading prints nothing itself");
  const std::string strOut = cAnalyser.message();

  const reference::ReadOutcome cExpected = modelRead(rcLayout, astrParts);
  FUZZ_CHECK((nRead == Err::m_nOK) == cExpected.bOK, std::to_string(nRead));
  FUZZ_CHECK(strOut == cExpected.strOut, printable(strOut));
  for (UInt uiLayer = 0; uiLayer < uiLayers; uiLayer++)
  {
    FUZZ_CHECK(cAnalyser.totalBits(uiLayer) == cExpected.cTables.aiTotals[uiLayer],
               "layer " + std::to_string(uiLayer) + ": total " +
                   std::to_string(cAnalyser.totalBits(uiLayer)) + " instead of " +
                   std::to_string(cExpected.cTables.aiTotals[uiLayer]));
    for (UInt uiFrame = 0; uiFrame < rcLayout.uiFrameNum; uiFrame++)
    {
      const reference::BitPair& rPair = cExpected.cTables.aaPairs[uiLayer][uiFrame];
      FUZZ_CHECK(cAnalyser.bits(uiLayer, uiFrame, 0) == rPair.first &&
                     cAnalyser.bits(uiLayer, uiFrame, 1) == rPair.second,
                 "layer " + std::to_string(uiLayer) + " frame " + std::to_string(uiFrame) + ": (" +
                     std::to_string(cAnalyser.bits(uiLayer, uiFrame, 0)) + ", " +
                     std::to_string(cAnalyser.bits(uiLayer, uiFrame, 1)) + ") instead of (" +
                     std::to_string(rPair.first) + ", " + std::to_string(rPair.second) + ")");
    }
  }

  for (UInt uiLayer = 0; uiLayer < uiLayers; uiLayer++)
  {
    for (const std::string& strName : {withName(uiLayer), withoutName(uiLayer)})
    {
      const std::string strPath = privateFile(strName);
      const std::string strWhole = readerTranscript(strPath, BitCountReader::DEFAULT_BUFFER_SIZE);
      for (size_t uiBufferSize : {1, 3, 7})
      {
        const std::string strCut = readerTranscript(strPath, uiBufferSize);
        FUZZ_CHECK(strCut == strWhole, strName + ", buffer of " + std::to_string(uiBufferSize) +
                                           ": " + printable(strCut) + " instead of " +
                                           printable(strWhole));
      }
    }
  }
  return 0;
}
