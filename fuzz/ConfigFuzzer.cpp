// Fuzz target: the configuration reader, its value checks and the file label.
// Input: an optional first line "label=TEXT" (TEXT is then the second
// argument), followed by the bytes of the configuration file.
//
// Checked: the reader never overruns or crashes; a failed check prints the
// message of the first fault in the documented order; a configuration that
// passes has what the rest of the analyser relies on (2 to 6 layers, 1 to
// 2^24 frames, whole frame steps of at least 1 that nest); init reads the
// same values again and puts the label before the last '.' of every name.
#include <cstring>
#include <string>

#include "DRAVParameters.h"
#include "FuzzSupport.h"
#include "Limits.h"

namespace
{
struct ParametersProbe : DRAVParameters
{
  using DRAVParameters::xCheck;
  using DRAVParameters::xReadConfigFile;

  UInt                   records() const { return m_uiLayerNum < 6 ? m_uiLayerNum : 6; }
  const LayerParameters& layer(UInt uiLayer) const { return m_pcLayerParameters[uiLayer]; }
  UInt                   layerNum() const { return m_uiLayerNum; }
  UInt                   frameNum() const { return m_uiFrameNum; }
  UInt                   inFps() const { return m_uiInFps; }
};

// The first fault in the order of the checks, or "" for a configuration that passes.
std::string expectedCheckMessage(const ParametersProbe& rcRead)
{
  if (rcRead.layerNum() < 2 || rcRead.layerNum() > 6)
  {
    return "Invalidated layer number\n";
  }
  if (rcRead.frameNum() == 0 || rcRead.frameNum() > (1u << 24))
  {
    return "Invalidated frame number\n";
  }
  for (UInt uiLayer = 0; uiLayer < rcRead.layerNum(); uiLayer++)
  {
    const LayerParameters& rcLayer = rcRead.layer(uiLayer);
    if (rcLayer.m_fTolerableRatio < 1.0f) // a NaN passes
    {
      return "Invalidated tolerable ratio\n";
    }
    // The layer below passed its own tests, so its rate is not 0.
    const UInt uiFps = rcLayer.m_uiFps;
    if (uiLayer > 0 && (uiFps < rcRead.layer(uiLayer - 1).m_uiFps ||
                        uiFps % rcRead.layer(uiLayer - 1).m_uiFps != 0))
    {
      return "Invalidated fps parameters\n";
    }
    if (uiFps == 0 || rcRead.inFps() == 0 || rcRead.inFps() % uiFps != 0)
    {
      return "Invalidated fps parameters\n";
    }
  }
  return "";
}

// What the layer decision and the data reader rely on once the checks pass.
void checkAccepted(const ParametersProbe& rcRead)
{
  FUZZ_CHECK(rcRead.layerNum() >= 2 && rcRead.layerNum() <= MAX_LAYER_NUM, "layer count");
  FUZZ_CHECK(rcRead.frameNum() >= 1 && rcRead.frameNum() <= MAX_FRAME_NUM, "frame count");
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
    FUZZ_CHECK(!(rcLayer.m_fTolerableRatio < 1.0f), "ratio");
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

std::string labelled(const std::string& strName, const std::string& strLabel)
{
  const size_t uiDot = strName.rfind('.');
  const size_t uiAt = uiDot == std::string::npos ? strName.size() : uiDot;
  return strName.substr(0, uiAt) + strLabel + strName.substr(uiAt);
}

bool sameFloat(float fA, float fB)
{
  return memcmp(&fA, &fB, sizeof(float)) == 0;
}

void checkInitMatches(const ParametersProbe& rcRead, const ParametersProbe& rcInit,
                      const std::string* pcLabel)
{
  FUZZ_CHECK(rcInit.layerNum() == rcRead.layerNum() && rcInit.frameNum() == rcRead.frameNum() &&
                 rcInit.inFps() == rcRead.inFps(),
             "init reads the same header");
  const std::string strLabel = pcLabel != nullptr ? *pcLabel : "";
  for (UInt uiLayer = 0; uiLayer < rcRead.layerNum(); uiLayer++)
  {
    const LayerParameters& rcA = rcRead.layer(uiLayer);
    const LayerParameters& rcB = rcInit.layer(uiLayer);
    FUZZ_CHECK(rcA.m_uiFps == rcB.m_uiFps &&
                   sameFloat(rcA.m_fTolerableRatio, rcB.m_fTolerableRatio),
               "init reads the same rates and ratios");
    FUZZ_CHECK(rcB.m_strInputFileWithInterPred ==
                   labelled(rcA.m_strInputFileWithInterPred, strLabel),
               printable(rcB.m_strInputFileWithInterPred));
    FUZZ_CHECK(rcB.m_strInputFileWithoutInterPred ==
                   labelled(rcA.m_strInputFileWithoutInterPred, strLabel),
               printable(rcB.m_strInputFileWithoutInterPred));
    FUZZ_CHECK(rcB.m_strOutputFile == labelled(rcA.m_strOutputFile, strLabel),
               printable(rcB.m_strOutputFile));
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
  // init would end the process with status 1 here; nothing more to run.
  if (nRead != Err::m_nOK)
  {
    FUZZ_CHECK(nRead == Err::m_nERR, std::to_string(nRead));
    return 0;
  }
  checkNames(cRead, strConfig.find('\0') != std::string::npos);

  OutputCapture     cCheckOutput(false);
  const ErrVal      nCheck = cRead.xCheck();
  const std::string strCheckOut = cCheckOutput.out();
  const std::string strExpected = expectedCheckMessage(cRead);
  FUZZ_CHECK(strCheckOut == strExpected, printable(strCheckOut) + " instead of " + strExpected);
  FUZZ_CHECK((nCheck == Err::m_nOK) == strExpected.empty(), std::to_string(nCheck));
  if (nCheck != Err::m_nOK)
  {
    return 0; // init would fail its check here (an abort in the debug build)
  }
  checkAccepted(cRead);

  // The whole of init on the same file: it must pass and label every name.
  char              acProgram[] = "DRAVAnalyser";
  char*             apcArgv[] = {acProgram, const_cast<char*>(strPath.c_str()),
                                 const_cast<char*>(strLabel.c_str()), nullptr};
  ParametersProbe   cInit;
  OutputCapture     cInitOutput(false);
  const ErrVal      nInit = cInit.init(bLabelled ? 3 : 2, apcArgv);
  const std::string strInitOut = cInitOutput.out();
  FUZZ_CHECK(nInit == Err::m_nOK && strInitOut.empty(), printable(strInitOut));
  checkInitMatches(cRead, cInit, bLabelled ? &strLabel : nullptr);
  return 0;
}
