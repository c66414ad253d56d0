// Fuzz target: the whole samplediff program on two fuzzed files, with small
// picture sizes and limits, against a model of its behaviour; and, from the
// same bytes read again, its line formatter alone on fields of any width
// (frames past 2^31, rows, columns and macroblocks past their widths), which
// files of a fuzz input's size never reach.
// Input: bytes read from the front (ByteReader): the argument count, the
// width, height and limit texts, what the two paths are (file, missing,
// folder), whether every write to standard output fails, then the test file
// and the reference file (a copy of the test file with edits, or bytes of
// its own).
//
// Checked: standard output, standard error and the exit status, byte for
// byte; the formatter's lines against printf with the line's format. Runs
// whose frames would exceed 64 KiB are skipped, so that every execution stays
// fast; refusals of larger sizes still run.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "SampleDiffLine.h"
#include "mismatch.h"
#include "run.h"

namespace
{
const size_t MAX_FRAME_BYTES = 64 * 1024;

enum PathKind
{
  FILE_PATH,
  MISSING_PATH,
  FOLDER_PATH
};

struct Invocation
{
  std::vector<std::string> astrArgs; ///< program name first
  PathKind                 eTest = FILE_PATH;
  PathKind                 eRef = FILE_PATH;
  bool                     bStdoutFull = false;
  std::string              strTest;
  std::string              strRef;
};

// A number argument: a plain multiple of 16, a small number, a hostile
// text, or raw bytes up to the first NUL.
std::string fuzzedNumber(ByteReader& rcInput)
{
  static const char* const s_apcHostile[] = {"99999999999",
                                             "-2147483648",
                                             "2147483647",
                                             "2147483648",
                                             "65536",
                                             " 32",
                                             "\t+16",
                                             "16abc",
                                             "0x20",
                                             "",
                                             "-0",
                                             "1e3",
                                             "00000000000000000016",
                                             "-16",
                                             "4294967312"};
  switch (rcInput.below(4))
  {
  case 0:
    return std::to_string(16 * rcInput.below(5));
  case 1:
    return std::to_string(static_cast<int>(rcInput.below(80)) - 16);
  case 2:
    return s_apcHostile[rcInput.below(sizeof(s_apcHostile) / sizeof(s_apcHostile[0]))];
  default:
  {
    std::string strText;
    for (uint32_t uiLength = rcInput.below(12); uiLength > 0; uiLength--)
    {
      const char c = static_cast<char>(rcInput.byte());
      if (c == '\0')
      {
        break;
      }
      strText += c;
    }
    return strText;
  }
  }
}

// Mostly a size that passes, so that most runs compare.
std::string fuzzedDimension(ByteReader& rcInput)
{
  const uint32_t uiKind = rcInput.below(8);
  return uiKind < 5 ? std::to_string(16 * (1 + rcInput.below(4))) : fuzzedNumber(rcInput);
}

Invocation decodeInvocation(ByteReader& rcInput)
{
  Invocation        cRun;
  const uint32_t    uiArgs = rcInput.below(8); // 4 or 5 arguments mostly
  const std::string strWidth = fuzzedDimension(rcInput);
  const std::string strHeight = fuzzedDimension(rcInput);
  const std::string strLimit =
      rcInput.below(2) == 0 ? std::to_string(rcInput.below(6)) : fuzzedNumber(rcInput);
  const uint32_t uiKinds = rcInput.byte();
  cRun.eTest = uiKinds % 8 == 6 ? FOLDER_PATH : uiKinds % 8 == 7 ? MISSING_PATH : FILE_PATH;
  cRun.eRef = uiKinds / 8 % 8 == 6 ? FOLDER_PATH : uiKinds / 8 % 8 == 7 ? MISSING_PATH : FILE_PATH;
  cRun.bStdoutFull = uiKinds >= 0xf0;

  cRun.astrArgs = {"samplediff", strWidth, strHeight, privateFile("t.yuv"), privateFile("r.yuv")};
  if (uiArgs >= 4 && uiArgs < 7)
  {
    cRun.astrArgs.push_back(strLimit);
  }
  else if (uiArgs == 7)
  {
    cRun.astrArgs.resize(rcInput.below(2) == 0 ? 4 : 7, "1");
  }

  if (rcInput.below(4) == 0)
  {
    cRun.strTest = std::string(rcInput.below(4096), '\0');
    for (char& c : cRun.strTest)
    {
      c = static_cast<char>(rcInput.byte());
    }
    cRun.strRef = rcInput.rest();
    return cRun;
  }
  // Mostly the test file again with its length moved and a few bytes
  // changed, so that equal frames, single differences and short files are
  // common; the rest of the input is the test file.
  const long lLengthChange = static_cast<long>(rcInput.below(512)) - 256;
  std::vector<std::pair<uint32_t, char>> aEdits(rcInput.below(8));
  for (auto& rEdit : aEdits)
  {
    rEdit.first = rcInput.below(0x10000);
    rEdit.second = static_cast<char>(rcInput.byte());
  }
  cRun.strTest = rcInput.rest();
  cRun.strRef = cRun.strTest;
  cRun.strRef.resize(
      static_cast<size_t>(std::max(0L, static_cast<long>(cRun.strRef.size()) + lLengthChange)),
      '\x80');
  for (const auto& rEdit : aEdits)
  {
    if (!cRun.strRef.empty())
    {
      cRun.strRef[rEdit.first % cRun.strRef.size()] = rEdit.second;
    }
  }
  return cRun;
}

// ----- the model

// atoi's reading, with numbers beyond the int range held at its ends.
int toInt(const std::string& strText, bool& rbInRange)
{
  size_t uiPos = 0;
  while (uiPos < strText.size() &&
         (strText[uiPos] == ' ' || (strText[uiPos] >= '\t' && strText[uiPos] <= '\r')))
  {
    uiPos++;
  }
  const bool bNegative = uiPos < strText.size() && strText[uiPos] == '-';
  if (uiPos < strText.size() && (strText[uiPos] == '-' || strText[uiPos] == '+'))
  {
    uiPos++;
  }
  long long llValue = 0;
  for (; uiPos < strText.size() && strText[uiPos] >= '0' && strText[uiPos] <= '9'; uiPos++)
  {
    llValue = std::min(llValue * 10 + (strText[uiPos] - '0'), 1LL << 40);
  }
  llValue = bNegative ? -llValue : llValue;
  rbInRange = llValue >= INT_MIN && llValue <= INT_MAX;
  return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, llValue)));
}

struct Result
{
  std::string strOut;
  std::string strErr;
  int         iStatus = 0;
  long long   llFrameBytes = 0; ///< of a run that gets as far as its buffers
};

// The line of a sample of its component's plane, as the model of the line
// has it.
std::string mismatchLine(long long llFrame, char cComponent, int iPosition, int iPlaneWidth,
                         unsigned char ucTest, unsigned char ucRef)
{
  char acLine[160];
  sampleDiffPlaneLine(acLine, sizeof(acLine), llFrame, cComponent, iPosition, iPlaneWidth, ucTest,
                      ucRef);
  return acLine;
}

Result modelRun(const Invocation& rcRun)
{
  Result                          cResult;
  const std::vector<std::string>& astrArgs = rcRun.astrArgs;
  cResult.iStatus = 1;
  if (astrArgs.size() != 5 && astrArgs.size() != 6)
  {
    cResult.strErr =
        "\nUsage: samplediff (width) (height) (test.yuv) (ref.yuv) [(max_count)=0]\n\n";
    return cResult;
  }
  bool      bWidthInRange, bHeightInRange, bLimitInRange = true;
  const int iWidth = toInt(astrArgs[1], bWidthInRange);
  const int iHeight = toInt(astrArgs[2], bHeightInRange);
  const int iLimit = astrArgs.size() == 6 ? toInt(astrArgs[5], bLimitInRange) : 0;
  if (!bWidthInRange || !bHeightInRange || iWidth <= 0 || iWidth % 16 != 0 || iHeight <= 0 ||
      iHeight % 16 != 0 || static_cast<long long>(iWidth) * iHeight * 3 / 2 > INT_MAX)
  {
    cResult.strErr = "\nUnvalid image dimensions " + std::to_string(iWidth) + "x" +
                     std::to_string(iHeight) + " (width=\"" + astrArgs[1] + "\", height=\"" +
                     astrArgs[2] + "\")!\n\n";
    return cResult;
  }
  if (iLimit < 0 || !bLimitInRange)
  {
    cResult.strErr = "\nUnvalid maximum count " + std::to_string(iLimit) + " (max_count=\"" +
                     astrArgs[5] + "\")!\n\n";
    return cResult;
  }
  const int iLuma = iWidth * iHeight;
  const int iChroma = iLuma / 4;
  const int iFrame = iLuma + 2 * iChroma;
  cResult.llFrameBytes = iFrame;
  for (const auto& rcPath : {std::make_pair(rcRun.eTest, 3), std::make_pair(rcRun.eRef, 4)})
  {
    if (rcPath.first == MISSING_PATH)
    {
      cResult.strErr = "\nCannot open file \"" + astrArgs[rcPath.second] + "\"!\n\n";
      return cResult;
    }
  }
  if (rcRun.eTest == FOLDER_PATH || rcRun.eRef == FOLDER_PATH)
  {
    // A folder opens on Linux, and its first read fails.
    cResult.strErr =
        "\nCannot read file \"" + astrArgs[rcRun.eTest == FOLDER_PATH ? 3 : 4] + "\"!\n\n";
    return cResult;
  }

  const size_t uiFrame = static_cast<size_t>(iFrame);
  const size_t uiWhole = std::min(rcRun.strTest.size(), rcRun.strRef.size()) / uiFrame;
  int          iLines = 0;
  for (size_t uiF = 0; uiF < uiWhole && (iLimit == 0 || iLines < iLimit); uiF++)
  {
    for (int j = 0; j < iFrame && (iLimit == 0 || iLines < iLimit); j++)
    {
      const unsigned char ucTest = static_cast<unsigned char>(rcRun.strTest[uiF * uiFrame + j]);
      const unsigned char ucRef = static_cast<unsigned char>(rcRun.strRef[uiF * uiFrame + j]);
      if (ucTest == ucRef)
      {
        continue;
      }
      const long long iF = static_cast<long long>(uiF);
      char            acLine[160];
      sampleDiffLine(acLine, sizeof(acLine), iF, j, iWidth, iHeight, ucTest, ucRef);
      cResult.strOut += acLine;
      iLines++;
    }
  }
  if (iLines > 0 && rcRun.bStdoutFull)
  {
    cResult.strOut.clear();
    cResult.strErr = "\nCannot write to standard output!\n\n";
    return cResult;
  }
  cResult.iStatus = 0;
  if (iLines > 0)
  {
    return cResult;
  }
  const size_t      uiTestLeft = std::min(uiFrame, rcRun.strTest.size() - uiWhole * uiFrame);
  const size_t      uiRefLeft = std::min(uiFrame, rcRun.strRef.size() - uiWhole * uiFrame);
  const std::string strFrames = std::to_string(uiWhole);
  if (uiTestLeft == uiRefLeft)
  {
    cResult.strErr = "\nFiles \"" + astrArgs[3] + "\" and \"" + astrArgs[4] + "\" are identical (" +
                     strFrames + " frames)!\n\n";
  }
  else
  {
    const bool bTestShorter = uiTestLeft < uiRefLeft;
    cResult.strErr = "\nFile \"" + astrArgs[bTestShorter ? 3 : 4] + "\" is shorter (" + strFrames +
                     " frames) than file \"" + astrArgs[bTestShorter ? 4 : 3] + "\"!\n\n";
  }
  return cResult;
}

// ----- the line formatter alone

// Mostly near a width boundary of the fields (10^4) or of the integer types
// (2^31, 2^32, 2^63), else anything, negative values too, which the counter
// never makes but the formatter must print as printf does.
long long fuzzedFrame(ByteReader& rcInput)
{
  static const long long s_allNear[] = {0, 9990, 2147483640LL, 4294967290LL, LLONG_MAX - 15};
  switch (rcInput.below(4))
  {
  case 0:
    return rcInput.below(20000);
  case 1:
    return s_allNear[rcInput.below(sizeof(s_allNear) / sizeof(s_allNear[0]))] + rcInput.below(16);
  case 2:
    return rcInput.int32();
  default:
  {
    const uint64_t uiHigh = static_cast<uint32_t>(rcInput.int32());
    return static_cast<long long>((uiHigh << 32 | static_cast<uint32_t>(rcInput.int32())) >> 1);
  }
  }
}

// A plane width (a multiple of 8, as U and V planes have) and a position in
// it: rows and columns around 10^4 and macroblock indices around 10^4 and
// 10^6 are common; row x width + column stays in the int range.
std::pair<int, int> fuzzedPlace(ByteReader& rcInput)
{
  static const int s_aiWidths[] = {1600, 8000, 10016, 25632, 152000};
  static const int s_aiRows[] = {0, 1584, 1600, 7992, 8000, 9984, 9992};
  int              iWidth;
  switch (rcInput.below(3))
  {
  case 0:
    iWidth = 8 * (1 + static_cast<int>(rcInput.below(2600)));
    break;
  case 1:
    iWidth = 8 * (1248 + static_cast<int>(rcInput.below(8)));
    break;
  default:
    iWidth = s_aiWidths[rcInput.below(sizeof(s_aiWidths) / sizeof(s_aiWidths[0]))];
    break;
  }
  const long long llLastRow = INT_MAX / iWidth - 1;
  const long long llRow =
      rcInput.below(2) == 0
          ? s_aiRows[rcInput.below(sizeof(s_aiRows) / sizeof(s_aiRows[0]))] + rcInput.below(16)
          : rcInput.below(0x7fffffff);
  return {iWidth, static_cast<int>(llRow % (llLastRow + 1) * iWidth +
                                   rcInput.below(static_cast<uint32_t>(iWidth)))};
}

// A sequence of single lines and runs of one row through one formatter: what
// it keeps from one line to the next must never show.
void checkLineFormatter(const uint8_t* pData, size_t uiSize)
{
  ByteReader      cInput(pData, uiSize);
  MismatchPrinter cPrinter;
  OutputCapture   cOutput(false);
  FUZZ_CHECK(start_mismatches(&cPrinter, stdout), "no memory for the formatter");
  std::string strExpected;
  for (int iCall = 0; iCall < 32 && !cInput.empty(); iCall++)
  {
    const long long           llFrame = fuzzedFrame(cInput);
    const char                cComponent = "YUV"[cInput.below(3)];
    const bool                bChroma = cComponent != 'Y';
    const std::pair<int, int> cPlace = fuzzedPlace(cInput);
    const int                 iWidth = cPlace.first;
    if (cInput.below(2) == 0)
    {
      const unsigned char ucTest = cInput.byte(), ucRef = cInput.byte();
      print_mismatch(&cPrinter, llFrame, cComponent, cPlace.second, iWidth, ucTest, ucRef, bChroma);
      strExpected += mismatchLine(llFrame, cComponent, cPlace.second, iWidth, ucTest, ucRef);
      continue;
    }
    // A run from the place to at most the end of its row.
    const int iColumn = cPlace.second % iWidth;
    const int iCount =
        static_cast<int>(cInput.below(static_cast<uint32_t>(std::min(64, iWidth - iColumn) + 1)));
    const int     iMost = cInput.below(4) == 0 ? static_cast<int>(cInput.below(8)) : INT_MAX;
    unsigned char aucTest[64], aucRef[64];
    int           iLines = 0;
    for (int k = 0; k < iCount; k++)
    {
      aucTest[k] = cInput.byte();
      aucRef[k] = cInput.below(2) == 0 ? aucTest[k] : cInput.byte();
      if (aucTest[k] != aucRef[k] && iLines < iMost)
      {
        strExpected +=
            mismatchLine(llFrame, cComponent, cPlace.second + k, iWidth, aucTest[k], aucRef[k]);
        iLines++;
      }
    }
    const RowPlace cRow = {llFrame, cComponent, cPlace.second / iWidth, iWidth, bChroma};
    const int      iPrinted =
        print_row_mismatches(&cPrinter, &cRow, iColumn, iCount, aucTest, aucRef, iMost);
    FUZZ_CHECK(iPrinted == iLines, "a run of " + std::to_string(iCount) + " samples printed " +
                                       std::to_string(iPrinted) + " lines, not " +
                                       std::to_string(iLines));
  }
  FUZZ_CHECK(flush_mismatches(&cPrinter), "the formatter's lines were not written");
  end_mismatches(&cPrinter);
  const std::string strOut = cOutput.out();
  FUZZ_CHECK(strOut == strExpected, "formatter lines:\n" + strOut + "\nexpected:\n" + strExpected);
}

void placeInput(const std::string& strPath, PathKind eKind, const std::string& strContent)
{
  removePath(strPath);
  if (eKind == FOLDER_PATH)
  {
    makeFolder(strPath);
  }
  else if (eKind == FILE_PATH)
  {
    writeFile(strPath, strContent);
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize)
{
  ByteReader       cInput(pData, uiSize);
  const Invocation cRun = decodeInvocation(cInput);
  const Result     cExpected = modelRun(cRun);
  if (cExpected.llFrameBytes > static_cast<long long>(MAX_FRAME_BYTES))
  {
    checkLineFormatter(pData, uiSize);
    return 0;
  }
  placeInput(privateFile("t.yuv"), cRun.eTest, cRun.strTest);
  placeInput(privateFile("r.yuv"), cRun.eRef, cRun.strRef);

  std::vector<char*> apcArgv;
  for (const std::string& strArg : cRun.astrArgs)
  {
    apcArgv.push_back(const_cast<char*>(strArg.c_str()));
  }
  apcArgv.push_back(nullptr);

  OutputCapture cOutput(true, cRun.bStdoutFull);
  const int     iStatus = samplediff_run(static_cast<int>(cRun.astrArgs.size()), apcArgv.data());
  const std::string strOut = cOutput.out();
  const std::string strErr = cOutput.err();

  std::string strArgs;
  for (const std::string& strArg : cRun.astrArgs)
  {
    strArgs += " \"" + printable(strArg) + "\"";
  }
  strArgs += " (test " + std::to_string(cRun.strTest.size()) + " bytes, reference " +
             std::to_string(cRun.strRef.size()) + " bytes" +
             (cRun.bStdoutFull ? ", standard output failing every write)" : ")");
  FUZZ_CHECK(iStatus == cExpected.iStatus, strArgs + ": status " + std::to_string(iStatus));
  FUZZ_CHECK(strErr == cExpected.strErr, strArgs + "\nstandard error:\n" + printable(strErr) +
                                             "\nexpected:\n" + printable(cExpected.strErr));
  FUZZ_CHECK(strOut == cExpected.strOut,
             strArgs + "\nstandard output:\n" + strOut + "\nexpected:\n" + cExpected.strOut);
  checkLineFormatter(pData, uiSize);
  return 0;
}
