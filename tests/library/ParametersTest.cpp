// The file label and the configuration file's line reader, on the
// parameter set alone.
#include <cstdio>
#include <string>

#include "AnalyserLibrary.h"
#include "DRAVParameters.h"
#include "Expectations.h"
#include "Probes.h"

namespace
{
TEST(FileLabel, GoesBeforeTheLastDot)
{
  struct Case
  {
    const char* pcName;
    const char* pcLabel;
    const char* pcExpected;
  };
  const Case acCases[] = {
      {"l1_with_ilp.txt", "_qp32", "l1_with_ilp_qp32.txt"},
      {"a.b.txt", "X", "a.bX.txt"},
      {"../data/bits", "X", ".X./data/bits"}, // the only dots are in the folder part
      {"name.txt", "", "name.txt"},
      {"bits", "_qp32", "bits_qp32"}, // no dot: the label goes at the end
      {".", "X", "X."},
  };
  for (const Case& rcCase : acCases)
  {
    EXPECT_EQ(insertFileLabel(rcCase.pcName, rcCase.pcLabel), rcCase.pcExpected) << rcCase.pcName;
  }
}

struct LineRead
{
  ErrVal      nResult;
  std::string strRest; ///< what the stream still holds afterwards
};

LineRead readOneLine(const std::string& strInput, const char* pcFormat, void* pPar)
{
  FILE*           pFile = fmemopen(const_cast<char*>(strInput.data()), strInput.size(), "r");
  ParametersProbe cProbe;
  LineRead        cRead{cProbe.xReadLine(pFile, pcFormat, pPar), ""};
  for (int iChar; (iChar = fgetc(pFile)) != EOF;)
  {
    cRead.strRest += static_cast<char>(iChar);
  }
  fclose(pFile);
  return cRead;
}

TEST(LineReader, ValueThenCommentUpToTheLineFeed)
{
  UInt     uiValue = 0;
  LineRead cRead = readOneLine("3 layers\nnext", "%d", &uiValue);
  EXPECT_EQ(cRead.nResult, Err::m_nOK);
  EXPECT_EQ(uiValue, 3u);
  EXPECT_EQ(cRead.strRest, "next");

  cRead = readOneLine("-1\n", "%d", &uiValue);
  EXPECT_EQ(cRead.nResult, Err::m_nOK);
  EXPECT_EQ(uiValue, 4294967295u); // the bit pattern is kept

  cRead = readOneLine("\n  7 from the next line\nnext", "%d", &uiValue);
  EXPECT_EQ(cRead.nResult, Err::m_nOK);
  EXPECT_EQ(uiValue, 7u);
  EXPECT_EQ(cRead.strRest, "next");

  float fRatio = 0;
  EXPECT_EQ(readOneLine("1.25\r\n", "%f", &fRatio).nResult, Err::m_nOK);
  EXPECT_EQ(fRatio, 1.25f);
  // The conversion takes hexadecimal floating point too: 1 + 1/16.
  EXPECT_EQ(readOneLine("0x1.1p0\n", "%f", &fRatio).nResult, Err::m_nOK);
  EXPECT_EQ(fRatio, 1.0625f);
}

TEST(LineReader, Failures)
{
  UInt uiValue = 0;
  EXPECT_EQ(readOneLine("layers 3\n", "%d", &uiValue).nResult, Err::m_nERR);
  EXPECT_EQ(readOneLine("3", "%d", &uiValue).nResult, Err::m_nERR);  // no line feed
  EXPECT_EQ(readOneLine("", nullptr, nullptr).nResult, Err::m_nERR); // missing line
  EXPECT_EQ(readOneLine("", "%d", &uiValue).nResult, Err::m_nERR);
}

TEST(LineReader, AFailingStreamIsNoEndOfFile)
{
  // Reading a folder fails with EISDIR: no value, no comment, no line.
  FILE*           pFolder = fopen(".", "r");
  ParametersProbe cProbe;
  UInt            uiValue = 7;
  EXPECT_EQ(cProbe.xReadLine(pFolder, "%d", &uiValue), Err::m_nERR);
  EXPECT_EQ(uiValue, 7u);
  EXPECT_EQ(cProbe.xReadLine(pFolder, nullptr, nullptr), Err::m_nERR);
  fclose(pFolder);
}

TEST(LineReader, LineLengthLimit)
{
  // 1024 reads must meet the line feed: 1023 characters before it pass.
  EXPECT_EQ(readOneLine(std::string(1023, 'x') + "\n", nullptr, nullptr).nResult, Err::m_nOK);
  EXPECT_EQ(readOneLine(std::string(1024, 'x') + "\n", nullptr, nullptr).nResult, Err::m_nERR);
  UInt uiValue = 0;
  EXPECT_EQ(readOneLine("5" + std::string(1023, ' ') + "\n", "%d", &uiValue).nResult, Err::m_nOK);
  EXPECT_EQ(readOneLine("5" + std::string(1024, ' ') + "\n", "%d", &uiValue).nResult, Err::m_nERR);
}
} // namespace
