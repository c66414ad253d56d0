#include "DRAVParameters.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "FileLabel.h"
#include "IntRange.h"
#include "Limits.h"

namespace
{
// Reads that a line may take to reach its line feed; a name, read in one
// token, is a character shorter.
const Int MAX_LINE_READS = MAX_NAME_LENGTH + 1;

// One value as fscanf converts it, except that a "%d" value must fit 32 bits,
// signed or (as -1 is read) unsigned: the C library would wrap a longer
// number into a small count without a word.
int scanValue(FILE* pFile, const char* pcFormat, void* pPar)
{
  if (strcmp(pcFormat, "%d") != 0)
  {
    return fscanf(pFile, pcFormat, pPar);
  }
  long long llValue = 0;
  const int iConverted = fscanf(pFile, "%lld", &llValue);
  if (iConverted != 1)
  {
    return iConverted;
  }
  if (!fitsIntOrUInt(llValue))
  {
    return 0;
  }
  *static_cast<UInt*>(pPar) = static_cast<UInt>(llValue);
  return 1;
}
} // namespace

DRAVParameters::DRAVParameters()
    : m_pcLayerParameters(nullptr), m_uiFrameNum(0), m_uiLayerNum(0), m_uiInFps(0)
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
  }

  FILE* pFile = fopen(argv[1], "rt");
  if (pFile == nullptr)
  {
    printf("\n\nCannot open config file \"%s\"\n\n", argv[1]);
    exit(1);
  }
  if (xReadConfigFile(pFile) != Err::m_nOK)
  {
    printf("\n\nError while reading from config file \"%s\"\n\n", argv[1]);
    exit(1);
  }
  fclose(pFile);

  CHECK_OK(xCheck());

  if (argc == 3)
  {
    for (UInt uiLayer = 0; uiLayer < m_uiLayerNum; uiLayer++)
    {
      LayerParameters& rcLayer = m_pcLayerParameters[uiLayer];
      rcLayer.m_strInputFileWithInterPred =
          insertFileLabel(rcLayer.m_strInputFileWithInterPred, argv[2]);
      rcLayer.m_strInputFileWithoutInterPred =
          insertFileLabel(rcLayer.m_strInputFileWithoutInterPred, argv[2]);
      rcLayer.m_strOutputFile = insertFileLabel(rcLayer.m_strOutputFile, argv[2]);
    }
  }
  CHECK_OK(xCheckFileRoles(argv[1]));
  return Err::m_nOK;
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
  exit(1);
}

ErrVal DRAVParameters::xReadLine(FILE* pFile, const char* pcFormat, void* pPar)
{
  if (pPar != nullptr)
  {
    RETURN_IF_FALSE(scanValue(pFile, pcFormat, pPar) != 0);
  }
  // The rest of the line is a comment; a line feed must come within the reads allowed.
  for (Int iRead = 0; iRead < MAX_LINE_READS; iRead++)
  {
    if (fgetc(pFile) == '\n')
    {
      return Err::m_nOK;
    }
  }
  return Err::m_nERR;
}

ErrVal DRAVParameters::xReadConfigFile(FILE* pFile)
{
  RETURN_IF_NOT_OK(xReadLine(pFile, nullptr, nullptr));
  RETURN_IF_NOT_OK(xReadLine(pFile, nullptr, nullptr));
  RETURN_IF_NOT_OK(xReadLine(pFile, "%d", &m_uiLayerNum));
  RETURN_IF_NOT_OK(xReadLine(pFile, "%d", &m_uiFrameNum));
  RETURN_IF_NOT_OK(xReadLine(pFile, "%d", &m_uiInFps));
  RETURN_IF_NOT_OK(xReadLine(pFile, nullptr, nullptr));

  delete[] m_pcLayerParameters;
  m_pcLayerParameters = nullptr;

  // Only a count of at most MAX_LAYER_NUM can pass the checks; blocks beyond
  // that are still read, into a scratch record, so that the whole file is
  // checked before the count is, while memory follows what the file holds.
  m_pcLayerParameters = new (std::nothrow) LayerParameters[std::min(m_uiLayerNum, MAX_LAYER_NUM)];
  RETURN_IF_FALSE(m_pcLayerParameters != nullptr);
  LayerParameters cSurplusLayer;

  for (UInt uiLayer = 0; uiLayer < m_uiLayerNum; uiLayer++)
  {
    LayerParameters& rcLayer =
        uiLayer < MAX_LAYER_NUM ? m_pcLayerParameters[uiLayer] : cSurplusLayer;

    RETURN_IF_NOT_OK(xReadLine(pFile, nullptr, nullptr));
    RETURN_IF_NOT_OK(xReadLine(pFile, "%f", &rcLayer.m_fTolerableRatio));
    RETURN_IF_NOT_OK(xReadLine(pFile, "%d", &rcLayer.m_uiFps));
    RETURN_IF_NOT_OK(xReadName(pFile, rcLayer.m_strInputFileWithoutInterPred));
    RETURN_IF_NOT_OK(xReadName(pFile, rcLayer.m_strInputFileWithInterPred));
    RETURN_IF_NOT_OK(xReadName(pFile, rcLayer.m_strOutputFile));
    RETURN_IF_NOT_OK(xReadLine(pFile, nullptr, nullptr));
  }
  return Err::m_nOK;
}

ErrVal DRAVParameters::xReadName(FILE* pFile, std::string& rstrName)
{
  // One character more than a name may hold, so that a longer name shows
  // as such instead of being cut silently.
  Char              acStrTemp[MAX_NAME_LENGTH + 2] = "";
  const std::string strNameFormat = "%" + std::to_string(MAX_NAME_LENGTH + 1) + "s";
  RETURN_IF_NOT_OK(xReadLine(pFile, strNameFormat.c_str(), acStrTemp));
  RETURN_IF_FALSE(strlen(acStrTemp) <= MAX_NAME_LENGTH);
  rstrName = acStrTemp;
  return Err::m_nOK;
}

ErrVal DRAVParameters::xCheck()
{
  if (m_uiLayerNum <= 1 || m_uiLayerNum > MAX_LAYER_NUM)
  {
    printf("Invalidated layer number\n");
    return Err::m_nERR;
  }
  if (m_uiFrameNum == 0 || m_uiFrameNum > MAX_FRAME_NUM)
  {
    printf("Invalidated frame number\n");
    return Err::m_nERR;
  }
  for (UInt uiLayer = 0; uiLayer < m_uiLayerNum; uiLayer++)
  {
    const LayerParameters& rcLayer = m_pcLayerParameters[uiLayer];
    if (rcLayer.m_fTolerableRatio < 1.0)
    {
      printf("Invalidated tolerable ratio\n");
      return Err::m_nERR;
    }
    if (uiLayer > 0)
    {
      const UInt uiLowerFps = m_pcLayerParameters[uiLayer - 1].m_uiFps;
      if (rcLayer.m_uiFps < uiLowerFps || rcLayer.m_uiFps % uiLowerFps != 0)
      {
        printf("Invalidated fps parameters\n");
        return Err::m_nERR;
      }
    }
    // A rate of 0 would divide by zero here and make a frame step of 0 later.
    if (rcLayer.m_uiFps == 0 || m_uiInFps == 0 || m_uiInFps % rcLayer.m_uiFps != 0)
    {
      printf("Invalidated fps parameters\n");
      return Err::m_nERR;
    }
  }
  return Err::m_nOK;
}
