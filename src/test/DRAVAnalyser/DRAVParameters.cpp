#include "DRAVParameters.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "AnalyserLibrary.h"
#include "Checks.h"
#include "Diagnostics.h"
#include "Limits.h"
#include "files/TextExcerpt.h"
#include "findings/Findings.h"

namespace
{
// Reads that a line may take to reach its line feed; a name, read in one
// token, is a character shorter.
const Int MAX_LINE_READS = MAX_NAME_LENGTH + 1;

enum ScanResult
{
  SCAN_VALUE,
  SCAN_END_OF_FILE, ///< nothing was left to convert: not an error at this step
  SCAN_NO_MATCH,
  SCAN_OUT_OF_RANGE,
  SCAN_NAME_TOO_LONG,
  SCAN_NUL_IN_NAME,
  SCAN_READ_FAILED
};

// A conversion that gave EOF: the end of the file only when the stream says
// so. One that ran out of memory sets neither flag, and a value read as
// nothing would then pass for a complete file.
ScanResult endOrFailure(FILE* pFile)
{
  return feof(pFile) && !ferror(pFile) ? SCAN_END_OF_FILE : SCAN_READ_FAILED;
}

// A "%d" value must fit 32 bits, signed or (as -1 is read) unsigned: the C
// library would wrap a longer number into a small count without a word.
ScanResult scanCount(FILE* pFile, UInt* puiValue)
{
  long long llValue = 0;
  const int iConverted = fscanf(pFile, "%lld", &llValue);
  if (iConverted != 1)
  {
    return iConverted == EOF ? endOrFailure(pFile) : SCAN_NO_MATCH;
  }
  if (!fitsIntOrUInt(llValue))
  {
    return SCAN_OUT_OF_RANGE;
  }
  *puiValue = static_cast<UInt>(llValue);
  return SCAN_VALUE;
}

// A name token, one character wider than a name may be so that a longer one
// shows; a NUL byte would cut the name short without a word.
ScanResult scanName(FILE* pFile, const char* pcFormat, Char* pcName)
{
  int               iLength = 0;
  const std::string strFormat = std::string(pcFormat) + "%n";
  const int         iConverted = fscanf(pFile, strFormat.c_str(), pcName, &iLength);
  if (iConverted != 1)
  {
    return iConverted == EOF ? endOrFailure(pFile) : SCAN_NO_MATCH;
  }
  if (static_cast<size_t>(iLength) > MAX_NAME_LENGTH)
  {
    return SCAN_NAME_TOO_LONG;
  }
  return strlen(pcName) == static_cast<size_t>(iLength) ? SCAN_VALUE : SCAN_NUL_IN_NAME;
}

// One value as fscanf converts it, with the refusals above.
ScanResult scanValue(FILE* pFile, const char* pcFormat, void* pPar)
{
  if (strcmp(pcFormat, "%d") == 0)
  {
    return scanCount(pFile, static_cast<UInt*>(pPar));
  }
  if (pcFormat[strlen(pcFormat) - 1] == 's')
  {
    return scanName(pFile, pcFormat, static_cast<Char*>(pPar));
  }
  const int iConverted = fscanf(pFile, pcFormat, pPar);
  if (iConverted != 1)
  {
    return iConverted == EOF ? endOrFailure(pFile) : SCAN_NO_MATCH;
  }
  return SCAN_VALUE;
}

// The white space before a token, as the conversion would skip it, so that
// the lines it crosses are counted. False when the stream fails.
bool skipSpace(FILE* pFile, UInt& ruiLine)
{
  int iChar = fgetc(pFile);
  for (; iChar != EOF && isspace(iChar); iChar = fgetc(pFile))
  {
    ruiLine += iChar == '\n' ? 1 : 0;
  }
  if (iChar != EOF)
  {
    ungetc(iChar, pFile);
  }
  return !ferror(pFile);
}

// A stream that failed, with the system's reason where it gave one.
std::string readFault()
{
  return std::string("cannot read: ") + (errno != 0 ? strerror(errno) : "the stream failed");
}

// What was wrong, in words; the text that did not convert is still in the
// stream, and the reading ends here, so it may be taken for the message.
std::string scanFault(ScanResult eResult, FILE* pFile, const char* pcFormat)
{
  switch (eResult)
  {
  case SCAN_OUT_OF_RANGE:
    return "the number is outside the 32-bit range";
  case SCAN_NAME_TOO_LONG:
    return "the name is longer than " + std::to_string(MAX_NAME_LENGTH) + " characters";
  case SCAN_NUL_IN_NAME:
    return "the name holds a NUL byte";
  case SCAN_READ_FAILED:
    return readFault();
  default:
    break;
  }
  // One byte past a full excerpt tells whether it was cut.
  TextExcerpt cExcerpt;
  for (int iChar = fgetc(pFile); iChar != EOF && !isspace(iChar); iChar = fgetc(pFile))
  {
    const bool bWasFull = cExcerpt.full();
    cExcerpt.add(static_cast<char>(iChar));
    if (bWasFull)
    {
      break;
    }
  }
  return cExcerpt.quoted() +
         (strcmp(pcFormat, "%d") == 0 ? " is no decimal integer" : " is no number");
}
} // namespace

DRAVParameters::DRAVParameters()
    : m_pcLayerParameters(nullptr), m_uiFrameNum(0), m_uiLayerNum(0), m_uiInFps(0),
      m_uiConfigLine(1)
{
}

DRAVParameters::~DRAVParameters()
{
  delete[] m_pcLayerParameters;
  m_pcLayerParameters = nullptr;
}

ErrVal DRAVParameters::create(DRAVParameters*& rpcDRAVParameters)
{
  rpcDRAVParameters = new (std::nothrow) DRAVParameters;
  if (rpcDRAVParameters == nullptr)
  {
    reportOutOfMemory("the parameter set", sizeof(DRAVParameters));
  }
  CHECK_TRUE(rpcDRAVParameters != nullptr);
  return Err::m_nOK;
}

ErrVal DRAVParameters::destroy()
{
  delete[] m_pcLayerParameters;
  m_pcLayerParameters = nullptr;
  delete this;
  return Err::m_nOK;
}

ErrVal DRAVParameters::init(Int argc, Char** argv)
{
  if (argc < 2 || argc > 3)
  {
    xPrintUsage();
    return m_cFault.set(CAUSE_USAGE, "");
  }
  // A file that cannot be opened or read ends the run in both builds.
  RETURN_IF_NOT_OK(m_cFault.tell(readConfigFile(argv[1])));
  // What the run would take without a word is said first, also where a
  // check then refuses the value it explains (59.94 read as 59).
  reportWarnings(findValuesAsWritten(*this));
  CHECK_OK(m_cFault.tell(checkValues()));
  if (argc == 3)
  {
    reportWarnings(findLabelInFolders(*this, argv[2]));
    applyLabel(argv[2]);
  }
  reportWarnings(findOneFileForBoth(*this));
  CHECK_OK(m_cFault.tell(checkFileRoles(argv[1])));
  CHECK_OK(m_cFault.tell(checkStandardOutput()));
  return Err::m_nOK;
}

ErrVal DRAVParameters::readConfigFile(const Char* pcConfigFile)
{
  const std::string strConfigFile = pcConfigFile;
  m_strConfigFile = strConfigFile;
  FILE* pFile = fopen(pcConfigFile, "rt");
  if (pFile == nullptr)
  {
    const char* pcReason = strerror(errno);
    reportDetail("config file %s: cannot open: %s", quotedText(strConfigFile).c_str(), pcReason);
    return m_cFault.set(CAUSE_CONFIG_NOT_OPENED,
                        "\n\nCannot open config file \"" + strConfigFile + "\"\n\n");
  }
  const ErrVal nRead = xReadConfigFile(pFile);
  fclose(pFile);
  if (nRead != Err::m_nOK)
  {
    reportDetail("config file %s, line %u: %s", quotedText(strConfigFile).c_str(), m_uiConfigLine,
                 m_strReadFault.c_str());
    return m_cFault.set(CAUSE_CONFIG_NOT_READ,
                        "\n\nError while reading from config file \"" + strConfigFile + "\"\n\n");
  }
  return Err::m_nOK;
}

void DRAVParameters::applyLabel(const Char* pcLabel)
{
  for (UInt uiLayer = 0; uiLayer < m_uiLayerNum; uiLayer++)
  {
    LayerParameters& rcLayer = m_pcLayerParameters[uiLayer];
    rcLayer.m_strInputFileWithInterPred =
        insertFileLabel(rcLayer.m_strInputFileWithInterPred, pcLabel);
    rcLayer.m_strInputFileWithoutInterPred =
        insertFileLabel(rcLayer.m_strInputFileWithoutInterPred, pcLabel);
    rcLayer.m_strOutputFile = insertFileLabel(rcLayer.m_strOutputFile, pcLabel);
  }
}

PLAYERPARAMETERS DRAVParameters::getLayerParameter(UInt uiLayer)
{
  ASSERT_TRUE(m_pcLayerParameters != nullptr);
  ASSERT_TRUE(uiLayer < m_uiLayerNum);
  return &m_pcLayerParameters[uiLayer];
}

void DRAVParameters::xPrintUsage()
{
  printf("\nusage:\n\n");
  printf("DRAVAnalyser <ConfigFile> [FileLabel]\n");
  printf("\n");
}

ErrVal DRAVParameters::xReadLine(FILE* pFile, const char* pcFormat, void* pPar)
{
  m_cLastValue = ConfigValue();
  if (pPar != nullptr)
  {
    if (!skipSpace(pFile, m_uiConfigLine))
    {
      m_strReadFault = readFault();
      return Err::m_nERR;
    }
    m_cLastValue.m_uiLine = m_uiConfigLine;
    const ScanResult eResult = scanValue(pFile, pcFormat, pPar);
    if (eResult != SCAN_VALUE && eResult != SCAN_END_OF_FILE)
    {
      m_strReadFault = scanFault(eResult, pFile, pcFormat);
      return Err::m_nERR;
    }
  }
  // The rest of the line is a comment; a line feed must come within the
  // reads allowed. At the end of the file every further read would give EOF,
  // so the line fails at once. Up to its first white space it is still the
  // value's word.
  bool bInWord = pPar != nullptr;
  for (Int iRead = 0; iRead < MAX_LINE_READS; iRead++)
  {
    const int iChar = fgetc(pFile);
    if (iChar == '\n')
    {
      m_uiConfigLine++;
      return Err::m_nOK;
    }
    if (iChar == EOF)
    {
      m_strReadFault =
          ferror(pFile) ? readFault() : "the file ends before the line feed of this line";
      return Err::m_nERR;
    }
    bInWord = bInWord && !isspace(iChar);
    if (bInWord)
    {
      m_cLastValue.m_strWordRest += static_cast<char>(iChar);
    }
  }
  m_strReadFault = "no line feed within " + std::to_string(MAX_LINE_READS) + " characters";
  return Err::m_nERR;
}

ErrVal DRAVParameters::xReadConfigFile(FILE* pFile)
{
  m_uiConfigLine = 1;
  m_strReadFault = "";
  RETURN_IF_NOT_OK(xReadLine(pFile, nullptr, nullptr));
  RETURN_IF_NOT_OK(xReadLine(pFile, nullptr, nullptr));
  RETURN_IF_NOT_OK(xReadValue(pFile, "%d", &m_uiLayerNum, m_acHeaderValues[LAYER_NUM_VALUE]));
  RETURN_IF_NOT_OK(xReadValue(pFile, "%d", &m_uiFrameNum, m_acHeaderValues[FRAME_NUM_VALUE]));
  RETURN_IF_NOT_OK(xReadValue(pFile, "%d", &m_uiInFps, m_acHeaderValues[IN_FPS_VALUE]));
  RETURN_IF_NOT_OK(xReadLine(pFile, nullptr, nullptr));

  delete[] m_pcLayerParameters;
  m_pcLayerParameters = nullptr;

  // Only a count of at most MAX_LAYER_NUM can pass the checks; blocks beyond
  // that are still read, into a scratch record, so that the whole file is
  // checked before the count is, while memory follows what the file holds.
  m_pcLayerParameters = new (std::nothrow) LayerParameters[std::min(m_uiLayerNum, MAX_LAYER_NUM)];
  if (m_pcLayerParameters == nullptr)
  {
    m_strReadFault = "no memory for the layer records";
  }
  RETURN_IF_FALSE(m_pcLayerParameters != nullptr);
  LayerParameters cSurplusLayer;

  for (UInt uiLayer = 0; uiLayer < m_uiLayerNum; uiLayer++)
  {
    LayerParameters& rcLayer =
        uiLayer < MAX_LAYER_NUM ? m_pcLayerParameters[uiLayer] : cSurplusLayer;

    ConfigValue* acValues = rcLayer.m_acValues;
    RETURN_IF_NOT_OK(xReadLine(pFile, nullptr, nullptr));
    RETURN_IF_NOT_OK(xReadValue(pFile, "%f", &rcLayer.m_fTolerableRatio, acValues[RATIO_VALUE]));
    RETURN_IF_NOT_OK(xReadValue(pFile, "%d", &rcLayer.m_uiFps, acValues[FPS_VALUE]));
    RETURN_IF_NOT_OK(
        xReadName(pFile, rcLayer.m_strInputFileWithoutInterPred, acValues[WITHOUT_FILE_VALUE]));
    RETURN_IF_NOT_OK(
        xReadName(pFile, rcLayer.m_strInputFileWithInterPred, acValues[WITH_FILE_VALUE]));
    RETURN_IF_NOT_OK(xReadName(pFile, rcLayer.m_strOutputFile, acValues[LIST_FILE_VALUE]));
    RETURN_IF_NOT_OK(xReadLine(pFile, nullptr, nullptr));
  }
  return Err::m_nOK;
}

ErrVal DRAVParameters::xReadValue(FILE* pFile, const char* pcFormat, void* pPar,
                                  ConfigValue& rcValue)
{
  RETURN_IF_NOT_OK(xReadLine(pFile, pcFormat, pPar));
  rcValue = m_cLastValue;
  return Err::m_nOK;
}

ErrVal DRAVParameters::xReadName(FILE* pFile, std::string& rstrName, ConfigValue& rcValue)
{
  // One character more than a name may hold, so that a longer name shows
  // as such instead of being cut silently; the reader refuses it.
  Char              acStrTemp[MAX_NAME_LENGTH + 2] = "";
  const std::string strNameFormat = "%" + std::to_string(MAX_NAME_LENGTH + 1) + "s";
  RETURN_IF_NOT_OK(xReadValue(pFile, strNameFormat.c_str(), acStrTemp, rcValue));
  rstrName = acStrTemp;
  return Err::m_nOK;
}

std::string DRAVParameters::whereInConfig(UInt uiLine)
{
  return "config file " + quotedText(m_strConfigFile) + ", line " + std::to_string(uiLine);
}

ErrVal DRAVParameters::xRefuseValue(const char* pcMessage, UInt uiLine, const std::string& strRule)
{
  reportDetail("%s: %s", whereInConfig(uiLine).c_str(), strRule.c_str());
  return m_cFault.set(CAUSE_REFUSED, std::string(pcMessage) + "\n");
}

ErrVal DRAVParameters::checkValues()
{
  if (m_uiLayerNum <= 1 || m_uiLayerNum > MAX_LAYER_NUM)
  {
    return xRefuseValue("Invalidated layer number", m_acHeaderValues[LAYER_NUM_VALUE].m_uiLine,
                        "layer count " + std::to_string(m_uiLayerNum) + " is not 2 to " +
                            std::to_string(MAX_LAYER_NUM));
  }
  if (m_uiFrameNum == 0 || m_uiFrameNum > MAX_FRAME_NUM)
  {
    return xRefuseValue("Invalidated frame number", m_acHeaderValues[FRAME_NUM_VALUE].m_uiLine,
                        "frame count " + std::to_string(m_uiFrameNum) + " is not 1 to " +
                            std::to_string(MAX_FRAME_NUM));
  }
  for (UInt uiLayer = 0; uiLayer < m_uiLayerNum; uiLayer++)
  {
    const LayerParameters& rcLayer = m_pcLayerParameters[uiLayer];
    if (rcLayer.m_fTolerableRatio < 1.0)
    {
      return xRefuseValue("Invalidated tolerable ratio", rcLayer.m_acValues[RATIO_VALUE].m_uiLine,
                          "tolerable ratio " + ratioText(rcLayer.m_fTolerableRatio) + " of layer " +
                              std::to_string(uiLayer) + " is below 1.0");
    }
    RETURN_IF_NOT_OK(xCheckRates(uiLayer));
  }
  return Err::m_nOK;
}

ErrVal DRAVParameters::xCheckRates(UInt uiLayer)
{
  const char* const      pcMessage = "Invalidated fps parameters";
  const LayerParameters& rcLayer = m_pcLayerParameters[uiLayer];
  const UInt             uiLine = rcLayer.m_acValues[FPS_VALUE].m_uiLine;
  const std::string      strRate =
      "frame rate " + std::to_string(rcLayer.m_uiFps) + " of layer " + std::to_string(uiLayer);
  if (uiLayer > 0)
  {
    const UInt        uiLowerFps = m_pcLayerParameters[uiLayer - 1].m_uiFps;
    const std::string strLower = " the frame rate " + std::to_string(uiLowerFps) + " of layer " +
                                 std::to_string(uiLayer - 1);
    if (rcLayer.m_uiFps < uiLowerFps)
    {
      return xRefuseValue(pcMessage, uiLine, strRate + " is below" + strLower);
    }
    if (rcLayer.m_uiFps % uiLowerFps != 0)
    {
      return xRefuseValue(pcMessage, uiLine, strRate + " is no multiple of" + strLower);
    }
  }
  // A rate of 0 would divide by zero here and make a frame step of 0 later.
  const std::string strDivides =
      strRate + " does not divide the input frame rate " + std::to_string(m_uiInFps);
  if (rcLayer.m_uiFps == 0)
  {
    return xRefuseValue(pcMessage, uiLine, strDivides);
  }
  if (m_uiInFps == 0)
  {
    return xRefuseValue(pcMessage, m_acHeaderValues[IN_FPS_VALUE].m_uiLine,
                        "input frame rate 0 is no positive multiple of the " + strRate);
  }
  if (m_uiInFps % rcLayer.m_uiFps != 0)
  {
    return xRefuseValue(pcMessage, uiLine, strDivides);
  }
  return Err::m_nOK;
}
