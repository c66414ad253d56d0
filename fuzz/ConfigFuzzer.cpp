// Fuzz target: the configuration reader, its value checks and the file label.
// Input: an optional first line "label=TEXT" (TEXT is then the second
// argument), followed by the bytes of the configuration file.
//
// Checked: the reader never overruns or crashes; every name it keeps is one
// token of at most 1023 characters; the checks print what the reference
// model's checks print on the values read, byte for byte; a configuration
// that passes has what the rest of the analyser relies on (2 to 6 layers, 1
// to 2^24 frames, whole frame steps of at least 1 that nest); init reads the
// same values again and labels every name as the model does, unless a
// decision list is also another file of the run, which it refuses in one line.
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Limits.h"
#include "Probes.h"
#include "ReferenceModel.h"

namespace
{
bool layerCountPasses(const ParametersProbe& rcRead)
{
  return rcRead.layerNum() >= 2 && rcRead.layerNum() <= MAX_LAYER_NUM;
}

bool frameCountPasses(const ParametersProbe& rcRead)
{
  return rcRead.frameNum() >= 1 && rcRead.frameNum() <= MAX_FRAME_NUM;
}

bool hasRatioFault(const ParametersProbe& rcRead, UInt uiLayer)
{
  return rcRead.layer(uiLayer).m_fTolerableRatio < 1.0f; // a NaN passes
}

// The values read, as the reference model takes them.
reference::Settings settingsOf(const ParametersProbe& rcRead)
{
  reference::Settings cSettings;
  cSettings.uiFrameNum = rcRead.frameNum();
  cSettings.uiInFps = rcRead.inFps();
  for (UInt uiLayer = 0; uiLayer < rcRead.records(); uiLayer++)
  {
    cSettings.auiFps.push_back(rcRead.layer(uiLayer).m_uiFps);
    cSettings.afRatio.push_back(rcRead.layer(uiLayer).m_fTolerableRatio);
  }
  return cSettings;
}

// What the layer decision and the data reader rely on once the checks pass.
void checkAccepted(const ParametersProbe& rcRead)
{
  FUZZ_CHECK(layerCountPasses(rcRead), "layer count");
  FUZZ_CHECK(frameCountPasses(rcRead), "frame count");
  for (UInt uiLayer = 0; uiLayer < rcRead.layerNum(); uiLayer++)
  {
    const LayerParameters& rcLayer = rcRead.layer(uiLayer);
    FUZZ_CHECK(rcLayer.m_uiFps >= 1 && rcRead.inFps() % rcLayer.m_uiFps == 0, "whole frame step");
    FUZZ_CHECK(rcRead.inFps() / rcLayer.m_uiFps >= 1, "frame step of at least 1");
    if (uiLayer > 0)
    {
      const UInt uiLowStep = rcRead.inFps() / rcRead.layer(uiLayer - 1).m_uiFps;
      const UInt uiHighStep = rcRead.inFps() / rcLayer.m_uiFps;
      FUZZ_CHECK(uiLowStep % uiHighStep == 0, "the layer below's indices are this layer's too");
    }
    FUZZ_CHECK(!hasRatioFault(rcRead, uiLayer), "ratio");
  }
}

// Every name the reader stored: one token, never longer than 1023, and not
// empty unless a NUL byte (where a C string ends) began the token.
void checkNames(const ParametersProbe& rcRead, bool bHasNul)
{
  for (UInt uiLayer = 0; uiLayer < rcRead.records(); uiLayer++)
  {
    const LayerParameters& rcLayer = rcRead.layer(uiLayer);
    for (const std::string* pcName :
         {&rcLayer.m_strInputFileWithInterPred, &rcLayer.m_strInputFileWithoutInterPred,
          &rcLayer.m_strOutputFile})
    {
      FUZZ_CHECK((bHasNul || !pcName->empty()) && pcName->size() <= MAX_NAME_LENGTH,
                 printable(*pcName));
      FUZZ_CHECK(pcName->find_first_of(" \t\n\v\f\r") == std::string::npos, printable(*pcName));
    }
  }
}

void checkLabelled(const std::string& strRead, const std::string& strLabelled,
                   const std::string& strLabel)
{
  FUZZ_CHECK(strLabelled == reference::labelled(strRead, strLabel),
             printable(strRead) + " became " + printable(strLabelled));
}

// A refusal says on standard error which line of the file it refuses, in
// one line; a value or a list that passes says nothing.
void checkDetail(const std::string& strErr, bool bRefused)
{
  FUZZ_CHECK(bRefused ? strErr.rfind("DRAVAnalyser: config file \"", 0) == 0 &&
                            strErr.find("\", line ") != std::string::npos &&
                            strErr.find('\n') == strErr.size() - 1
                      : strErr.empty(),
             printable(strErr));
}

// init refuses a decision list that is also another file of the run, and a
// bit count file that is a stream the run writes, by its own check on the
// labelled names; a refusal is one line about a list or a bit count file.
bool listClashes(const ParametersProbe& rcRead, const std::string& strPath,
                 const std::string& strLabel)
{
  std::vector<LayerParameters> acLayers;
  for (UInt uiLayer = 0; uiLayer < rcRead.layerNum(); uiLayer++)
  {
    LayerParameters cLayer = rcRead.layer(uiLayer);
    cLayer.m_strOutputFile = reference::labelled(cLayer.m_strOutputFile, strLabel);
    cLayer.m_strInputFileWithInterPred =
        reference::labelled(cLayer.m_strInputFileWithInterPred, strLabel);
    cLayer.m_strInputFileWithoutInterPred =
        reference::labelled(cLayer.m_strInputFileWithoutInterPred, strLabel);
    acLayers.push_back(cLayer);
  }
  ParametersProbe cLabelled;
  cLabelled.set(rcRead.frameNum(), rcRead.inFps(), acLayers);
  OutputCapture cOutput(true);
  const bool    bClash = cLabelled.checkFileRoles(strPath.c_str()) != Err::m_nOK;
  FUZZ_CHECK(cOutput.out().empty(), "the check prints nothing itself");
  checkDetail(cOutput.err(), bClash);
  const std::string strOut = cLabelled.message();
  const bool        bAboutAFile =
      strOut.rfind("Decision list of layer ", 0) == 0 || strOut.rfind("Bit count file ", 0) == 0;
  FUZZ_CHECK(bClash == (bAboutAFile && strOut.find('\n') == strOut.size() - 1), printable(strOut));
  return bClash;
}

bool sameFloat(float fA, float fB)
{
  return memcmp(&fA, &fB, sizeof(float)) == 0;
}

void checkInitMatches(const ParametersProbe& rcRead, const ParametersProbe& rcInit,
                      const std::string& strLabel)
{
  FUZZ_CHECK(rcInit.layerNum() == rcRead.layerNum() && rcInit.frameNum() == rcRead.frameNum() &&
                 rcInit.inFps() == rcRead.inFps(),
             "init reads the same header");
  for (UInt uiLayer = 0; uiLayer < rcRead.layerNum(); uiLayer++)
  {
    const LayerParameters& rcA = rcRead.layer(uiLayer);
    const LayerParameters& rcB = rcInit.layer(uiLayer);
    FUZZ_CHECK(rcA.m_uiFps == rcB.m_uiFps &&
                   sameFloat(rcA.m_fTolerableRatio, rcB.m_fTolerableRatio),
               "init reads the same rates and ratios");
    checkLabelled(rcA.m_strInputFileWithInterPred, rcB.m_strInputFileWithInterPred, strLabel);
    checkLabelled(rcA.m_strInputFileWithoutInterPred, rcB.m_strInputFileWithoutInterPred, strLabel);
    checkLabelled(rcA.m_strOutputFile, rcB.m_strOutputFile, strLabel);
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize)
{
  std::string       strConfig(reinterpret_cast<const char*>(pData), uiSize);
  std::string       strLabel;
  const std::string strLabelKey = "label=";
  const bool        bLabelled = strConfig.compare(0, strLabelKey.size(), strLabelKey) == 0;
  if (bLabelled)
  {
    const size_t uiEnd = strConfig.find('\n');
    strLabel = strConfig.substr(strLabelKey.size(), uiEnd - strLabelKey.size());
    strLabel = strLabel.c_str(); // an argument ends at its first NUL
    strConfig = uiEnd == std::string::npos ? "" : strConfig.substr(uiEnd + 1);
  }
  const std::string strPath = privateFile("cfg.txt");
  writeFile(strPath, strConfig);

  ParametersProbe cRead;
  FILE*           pFile = fopen(strPath.c_str(), "rt");
  FUZZ_CHECK(pFile != nullptr, strPath);
  const ErrVal nRead = cRead.xReadConfigFile(pFile);
  fclose(pFile);
  // The run ends with status 1 here; nothing more to run.
  if (nRead != Err::m_nOK)
  {
    FUZZ_CHECK(nRead == Err::m_nERR, std::to_string(nRead));
    return 0;
  }
  checkNames(cRead, strConfig.find('\0') != std::string::npos);

  OutputCapture cCheckOutput(true);
  const ErrVal  nCheck = cRead.checkValues();
  FUZZ_CHECK(cCheckOutput.out().empty(), "the checks print nothing themselves");
  checkDetail(cCheckOutput.err(), nCheck != Err::m_nOK);
  const std::string strCheckOut = cRead.message();
  if (nCheck != Err::m_nOK)
  {
    FUZZ_CHECK(nCheck == Err::m_nERR, std::to_string(nCheck));
  }
  FUZZ_CHECK(strCheckOut == reference::checkMessage(cRead.layerNum(), settingsOf(cRead)),
             printable(strCheckOut));
  if (nCheck != Err::m_nOK)
  {
    return 0; // init would fail its check here (an abort in the debug build)
  }
  checkAccepted(cRead);

  if (listClashes(cRead, strPath, strLabel))
  {
    return 0; // init would fail its check here (an abort in the debug build)
  }

  // The whole of init on the same file: it must pass and label every name.
  char              acProgram[] = "DRAVAnalyser";
  char*             apcArgv[] = {acProgram, const_cast<char*>(strPath.c_str()),
                                 const_cast<char*>(strLabel.c_str()), nullptr};
  ParametersProbe   cInit;
  OutputCapture     cInitOutput(false);
  const ErrVal      nInit = cInit.init(bLabelled ? 3 : 2, apcArgv);
  const std::string strInitOut = cInitOutput.out();
  FUZZ_CHECK(nInit == Err::m_nOK && strInitOut.empty(), printable(strInitOut));
  checkInitMatches(cRead, cInit, strLabel);
  return 0;
}
