// The buffered reader of the bit count files, against the C library's
// conversion and on the inputs the conversion cannot take.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Expectations.h"
#include "files/BitCountReader.h"

namespace
{
// What a file gives, value by value: each value, then "end" or "fail".
typedef std::vector<std::string> Outcome;

// The conversion as the analyser used it: "%ld", then the 32-bit range
// test. A file ends only where nothing but white space is left; a sign
// alone at the end is a token that did not convert.
Outcome libraryOutcome(const std::string& strPath)
{
  Outcome cOutcome;
  FILE*   pFile = fopen(strPath.c_str(), "r");
  while (true)
  {
    const int iNext = fscanf(pFile, " ") == EOF ? EOF : fgetc(pFile);
    if (iNext == EOF)
    {
      cOutcome.push_back("end");
      break;
    }
    ungetc(iNext, pFile);
    long lValue = 0;
    if (fscanf(pFile, "%ld", &lValue) != 1 || lValue < INT_MIN || lValue > INT_MAX)
    {
      cOutcome.push_back("fail");
      break;
    }
    cOutcome.push_back(std::to_string(lValue));
  }
  fclose(pFile);
  return cOutcome;
}

struct ReaderRun
{
  Outcome                cOutcome;
  BitCountReader::Result eLast = BitCountReader::END_OF_FILE;
  UInt                   uiValueNumber = 0; ///< of the last value asked for
  UInt                   uiLine = 0;
  std::string            strExcerpt;
  int                    iErrno = 0;
};

ReaderRun readerRunOnFd(int iFd, size_t uiBufferSize)
{
  BitCountReader* pcReader = nullptr;
  ReaderRun       cRun;
  if (BitCountReader::create(pcReader) != Err::m_nOK ||
      pcReader->init(iFd, uiBufferSize) != Err::m_nOK)
  {
    ADD_FAILURE() << "no reader";
    return cRun;
  }
  while (true)
  {
    Int iValue = 0;
    cRun.eLast = pcReader->readValue(iValue);
    if (cRun.eLast != BitCountReader::VALUE)
    {
      cRun.cOutcome.push_back(cRun.eLast == BitCountReader::END_OF_FILE ? "end" : "fail");
      break;
    }
    cRun.cOutcome.push_back(std::to_string(iValue));
  }
  cRun.uiValueNumber = pcReader->getValueNumber();
  cRun.uiLine = pcReader->getLine();
  cRun.strExcerpt = pcReader->getExcerpt().quoted();
  cRun.iErrno = pcReader->getErrno();
  pcReader->destroy();
  return cRun;
}

ReaderRun readerRun(const std::string& strPath, size_t uiBufferSize)
{
  const int       iFd = open(strPath.c_str(), O_RDONLY);
  const ReaderRun cRun = readerRunOnFd(iFd, uiBufferSize);
  close(iFd);
  return cRun;
}

// Buffers of one byte up to more than any case: every token of the cases
// below crosses a buffer boundary at some size.
const size_t BUFFER_SIZES[] = {1, 2, 3, 5, 7, 16, BitCountReader::DEFAULT_BUFFER_SIZE};

TEST(BitCountReader, ValuesAsTheDataFileFormatHasThem)
{
  const std::string strZeros(100, '0');
  const struct
  {
    const char* pcName;
    std::string strContent;
    Outcome     cExpected;
  } acCases[] = {
      {"an empty file", "", {"end"}},
      {"only white space of every kind", " \t\n\v\f\r", {"end"}},
      {"values on lines and after tabs",
       "1\n2\t3\v4\f5\r6 ",
       {"1", "2", "3", "4", "5", "6", "end"}},
      {"signs", "+5 -5 -0 +0", {"5", "-5", "0", "0", "end"}},
      {"one to ten digits",
       "5 45 345 2345 12345 912345 8912345 78912345 678912345 1678912345",
       {"5", "45", "345", "2345", "12345", "912345", "8912345", "78912345", "678912345",
        "1678912345", "end"}},
      {"eight and nine digits before bytes of every kind",
       "12345678\t23456789\r345678901-45678901+56789012x",
       {"12345678", "23456789", "345678901", "-45678901", "56789012", "fail"}},
      {"the ends of 32 bits", "2147483647 -2147483648", {"2147483647", "-2147483648", "end"}},
      {"one past the largest", "1 2147483648", {"1", "fail"}},
      {"one past the smallest", "-2147483649", {"fail"}},
      {"far beyond 64 bits", "99999999999999999999999999", {"fail"}},
      // Digits taken modulo 2^32 or 2^64 would give a small value here.
      {"2^32 and 5 is no 5", "4294967301", {"fail"}},
      {"2^64 and 16708 is no 16708", "18446744073709568324", {"fail"}},
      {"2^64 less 5 is no -5", "18446744073709551611", {"fail"}},
      {"minus 2^64 and 5 is no -5", "-18446744073709551621", {"fail"}},
      {"leading zeros", strZeros + "42 -" + strZeros + "7", {"42", "-7", "end"}},
      {"leading zeros before the largest", strZeros + "2147483647", {"2147483647", "end"}},
      {"a sign at the end of the file", "3 -", {"3", "fail"}},
      {"a sign and white space", "+ 3", {"fail"}},
      {"two signs", "--3", {"fail"}},
      {"a letter right after digits", "12x 4", {"12", "fail"}},
      {"a decimal point", "1.5", {"1", "fail"}},
      {"hexadecimal is no decimal integer", "0x10", {"0", "fail"}},
      {"a comma between values", "7,8", {"7", "fail"}},
      {"a NUL byte", std::string("5 \0 6", 5), {"5", "fail"}},
      {"a no-break space of Latin-1 is no white space",
       "5\xa0"
       "6",
       {"5", "fail"}},
  };
  TempFolder cFolder;
  for (const auto& rcCase : acCases)
  {
    cFolder.write("bits.txt", rcCase.strContent);
    EXPECT_EQ(libraryOutcome(cFolder.file("bits.txt")), rcCase.cExpected) << rcCase.pcName;
    for (size_t uiBufferSize : BUFFER_SIZES)
    {
      EXPECT_EQ(readerRun(cFolder.file("bits.txt"), uiBufferSize).cOutcome, rcCase.cExpected)
          << rcCase.pcName << ", buffer of " << uiBufferSize;
    }
  }
}

// Tokens near the edges: white space of every kind, signs, digit runs with
// and without leading zeros around 2^31, letters, NUL and high bytes.
std::string randomBytes(std::mt19937& rcRandom)
{
  static const char* const apcPieces[] = {
      " ",           "\t",         "\n",          "\v", "\f",   "\r",         "+",
      "-",           "0",          "00000000000", "7",  "123",  "2147483647", "2147483648",
      "-2147483648", "4294967296", "x",           ".",  "\xa0", "\x80"};
  const size_t uiPieces = sizeof(apcPieces) / sizeof(apcPieces[0]);
  std::string  strBytes;
  const size_t uiLength = rcRandom() % 24;
  for (size_t ui = 0; ui < uiLength; ui++)
  {
    const size_t uiPiece = rcRandom() % (uiPieces + 1);
    if (uiPiece == uiPieces)
    {
      strBytes += '\0';
    }
    else
    {
      strBytes += apcPieces[uiPiece];
    }
  }
  return strBytes;
}

TEST(BitCountReader, AgreesWithTheLibraryOnRandomBytes)
{
  std::mt19937 cRandom(20261221);
  TempFolder   cFolder;
  for (int iCase = 0; iCase < 3000; iCase++)
  {
    const std::string strBytes = randomBytes(cRandom);
    cFolder.write("bits.txt", strBytes);
    const Outcome cExpected = libraryOutcome(cFolder.file("bits.txt"));
    for (size_t uiBufferSize : BUFFER_SIZES)
    {
      ASSERT_EQ(readerRun(cFolder.file("bits.txt"), uiBufferSize).cOutcome, cExpected)
          << "bytes \"" << strBytes << "\", buffer of " << uiBufferSize;
    }
  }
}

TEST(BitCountReader, SaysWhereAndWhatFailed)
{
  const struct
  {
    const char*            pcName;
    std::string            strContent;
    BitCountReader::Result eResult;
    UInt                   uiValueNumber;
    UInt                   uiLine;
    std::string            strExcerpt;
  } acCases[] = {
      {"a word on the third line", "1 2\n\n  abc def", BitCountReader::NOT_A_NUMBER, 3, 3,
       "\"abc\""},
      {"digits then letters", "10\n20x5\n", BitCountReader::NOT_A_NUMBER, 3, 2, "\"x5\""},
      {"a value past 32 bits", "\n\n\n4294967296 1", BitCountReader::OUT_OF_RANGE, 1, 4,
       "\"4294967296\""},
      {"a value past 32 bits with letters after it", "2147483648abc", BitCountReader::OUT_OF_RANGE,
       1, 1, "\"2147483648abc\""},
      {"a sign at the end", "5\n-", BitCountReader::NOT_A_NUMBER, 2, 2, "\"-\""},
      {"a long word is cut at 40 bytes", std::string(41, 'w'), BitCountReader::NOT_A_NUMBER, 1, 1,
       "\"" + std::string(40, 'w') + "\"..."},
      {"a word of exactly 40 bytes is whole", std::string(40, 'w') + "\n",
       BitCountReader::NOT_A_NUMBER, 1, 1, "\"" + std::string(40, 'w') + "\""},
      {"a long run of digits is cut", std::string(60, '9'), BitCountReader::OUT_OF_RANGE, 1, 1,
       "\"" + std::string(40, '9') + "\"..."},
      {"a value past 2^64 by 16708", "7\n18446744073709568324\n", BitCountReader::OUT_OF_RANGE, 2,
       2, "\"18446744073709568324\""},
      {"bytes that would reach the terminal raw", std::string("\x1b[2J\0\"\\\xff", 8),
       BitCountReader::NOT_A_NUMBER, 1, 1, "\"\\x1b[2J\\x00\\\"\\\\\\xff\""},
  };
  TempFolder cFolder;
  for (const auto& rcCase : acCases)
  {
    cFolder.write("bits.txt", rcCase.strContent);
    for (size_t uiBufferSize : BUFFER_SIZES)
    {
      SCOPED_TRACE(std::string(rcCase.pcName) + ", buffer of " + std::to_string(uiBufferSize));
      const ReaderRun cRun = readerRun(cFolder.file("bits.txt"), uiBufferSize);
      EXPECT_EQ(cRun.eLast, rcCase.eResult);
      EXPECT_EQ(cRun.uiValueNumber, rcCase.uiValueNumber);
      EXPECT_EQ(cRun.uiLine, rcCase.uiLine);
      EXPECT_EQ(cRun.strExcerpt, rcCase.strExcerpt);
    }
  }
}

TEST(BitCountReader, AFailingReadIsNoEndOfFile)
{
  // read() on a folder fails with EISDIR: the conversion's EOF looked the same.
  TempFolder      cFolder;
  const ReaderRun cRun = readerRun(cFolder.path(), 16);
  EXPECT_EQ(cRun.eLast, BitCountReader::READ_FAILED);
  EXPECT_EQ(cRun.iErrno, EISDIR);
}

// Writes the bytes into a pipe from a child process, a billion leading
// zeros included, without holding them anywhere.
int pipeFrom(unsigned long long ullZeros, const std::string& strTail)
{
  int aiPipe[2];
  if (pipe(aiPipe) != 0)
  {
    return -1;
  }
  if (fork() == 0)
  {
    close(aiPipe[0]);
    const std::string strBlock(1 << 16, '0');
    for (unsigned long long ull = 0; ull < ullZeros; ull += strBlock.size())
    {
      const size_t uiSize =
          static_cast<size_t>(std::min<unsigned long long>(strBlock.size(), ullZeros - ull));
      if (write(aiPipe[1], strBlock.data(), uiSize) != static_cast<ssize_t>(uiSize))
      {
        _exit(1);
      }
    }
    _exit(write(aiPipe[1], strTail.data(), strTail.size()) == static_cast<ssize_t>(strTail.size())
              ? 0
              : 1);
  }
  close(aiPipe[1]);
  return aiPipe[0];
}

TEST(BitCountReader, ABillionLeadingZerosFromAPipe)
{
  // The sanitizer and debug builds read a byte many times slower; a
  // hundred million zeros still cross every buffer boundary there.
#if defined(NDEBUG)
  const unsigned long long ullZeros = 1000000000ULL;
#else
  const unsigned long long ullZeros = 100000000ULL;
#endif
  const int       iFd = pipeFrom(ullZeros, "1234 -5");
  const ReaderRun cRun = readerRunOnFd(iFd, BitCountReader::DEFAULT_BUFFER_SIZE);
  close(iFd);
  int iStatus = 0;
  wait(&iStatus);
  EXPECT_EQ(cRun.cOutcome, Outcome({"1234", "-5", "end"}));
}

// A value in one of the text forms the format allows for it: a sign or
// none, leading zeros, up to every digit of 32 bits.
std::string textOf(Int iValue, std::mt19937& rcRandom)
{
  const long long llMagnitude = iValue < 0 ? -static_cast<long long>(iValue) : iValue;
  const char*     apcSigns[] = {"", "", "+"};
  std::string     strText = iValue < 0 ? "-" : apcSigns[rcRandom() % 3];
  strText += std::string(rcRandom() % 4 == 0 ? rcRandom() % 12 : 0, '0');
  return strText + std::to_string(llMagnitude);
}

// Many buffers' worth: every token meets the end of a buffer somewhere, and
// the line count goes on from buffer to buffer. The expected values, the
// line and the number of the failing token come from how the file is made.
TEST(BitCountReader, LongFilesOfEveryKindOfValue)
{
  const char* const apcSpaces[] = {" ", "\t", "\n", "\r\n", " \v\f ", "\n\n"};
  const Int         aiMagnitudes[] = {9, 999, 99999, 999999999, INT_MAX};
  const struct
  {
    const char* pcTail;    ///< after the values
    const char* pcValue;   ///< what the tail gives first, or nullptr
    const char* pcFailing; ///< the token that fails
  } acTails[] = {
      {"12x", "12", "x"}, {"2147483648", nullptr, "2147483648"}, {"abc", nullptr, "abc"}};
  std::mt19937 cRandom(2026);
  TempFolder   cFolder;
  for (const auto& rcTail : acTails)
  {
    std::string strText;
    Outcome     cExpected;
    UInt        uiLine = 1;
    while (strText.size() < 300000)
    {
      const Int   iMagnitude = aiMagnitudes[cRandom() % 5];
      const Int   iValue = cRandom() % 2 == 0 ? static_cast<Int>(cRandom() % (iMagnitude + 1u))
                                              : -static_cast<Int>(cRandom() % (iMagnitude + 1u));
      const char* pcSpace = apcSpaces[cRandom() % 6];
      strText += textOf(iValue, cRandom) + pcSpace;
      cExpected.push_back(std::to_string(iValue));
      uiLine += static_cast<UInt>(std::count(pcSpace, pcSpace + strlen(pcSpace), '\n'));
    }
    strText += rcTail.pcTail;
    if (rcTail.pcValue != nullptr)
    {
      cExpected.push_back(rcTail.pcValue);
    }
    cExpected.push_back("fail");
    cFolder.write("bits.txt", strText);
    for (size_t uiBufferSize : {size_t(7), size_t(4093), BitCountReader::DEFAULT_BUFFER_SIZE})
    {
      SCOPED_TRACE(std::string(rcTail.pcTail) + ", buffer of " + std::to_string(uiBufferSize));
      const ReaderRun cRun = readerRun(cFolder.file("bits.txt"), uiBufferSize);
      EXPECT_EQ(cRun.cOutcome, cExpected);
      EXPECT_EQ(cRun.uiValueNumber, cExpected.size());
      EXPECT_EQ(cRun.uiLine, uiLine);
      EXPECT_EQ(cRun.strExcerpt, "\"" + std::string(rcTail.pcFailing) + "\"");
    }
  }
}

// The first buffer of a file holds DEFAULT_BUFFER_SIZE bytes: lines of "1"
// up to 3 bytes before its end put the last token across it.
TEST(BitCountReader, TokensAcrossTheEndOfTheFirstBuffer)
{
  const size_t uiLines = (BitCountReader::DEFAULT_BUFFER_SIZE - 3) / 2;
  std::string  strLines;
  for (size_t ui = 0; ui < uiLines; ui++)
  {
    strLines += "1\n";
  }
  ASSERT_EQ(strLines.size() + 3, BitCountReader::DEFAULT_BUFFER_SIZE);
  const UInt uiLast = static_cast<UInt>(uiLines) + 1; // the last token's number and line
  const struct
  {
    const char*            pcName;
    std::string            strTail;
    BitCountReader::Result eResult;
    std::string            strLastValue; ///< read before the result, or empty
    std::string            strExcerpt;
  } acCases[] = {
      {"a value", "1234567 ", BitCountReader::END_OF_FILE, "1234567", "\"\""},
      {"a negative value with leading zeros", "-0000000042", BitCountReader::END_OF_FILE, "-42",
       "\"\""},
      {"the largest value", "2147483647\n", BitCountReader::END_OF_FILE, "2147483647", "\"\""},
      {"a word", "abcdefgh", BitCountReader::NOT_A_NUMBER, "", "\"abcdefgh\""},
      {"digits then a letter", "123x56", BitCountReader::NOT_A_NUMBER, "123", "\"x56\""},
      {"a value past 2^64", "18446744073709568324", BitCountReader::OUT_OF_RANGE, "",
       "\"18446744073709568324\""},
      {"a word of 60 bytes", std::string(60, 'w'), BitCountReader::NOT_A_NUMBER, "",
       "\"" + std::string(40, 'w') + "\"..."},
  };
  TempFolder cFolder;
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    cFolder.write("bits.txt", strLines + rcCase.strTail);
    Outcome cExpected(uiLines, "1");
    if (!rcCase.strLastValue.empty())
    {
      cExpected.push_back(rcCase.strLastValue);
    }
    cExpected.push_back(rcCase.eResult == BitCountReader::END_OF_FILE ? "end" : "fail");
    const ReaderRun cRun = readerRun(cFolder.file("bits.txt"), BitCountReader::DEFAULT_BUFFER_SIZE);
    EXPECT_EQ(cRun.cOutcome, cExpected);
    EXPECT_EQ(cRun.eLast, rcCase.eResult);
    if (rcCase.eResult != BitCountReader::END_OF_FILE)
    {
      EXPECT_EQ(cRun.uiValueNumber, uiLast + (rcCase.strLastValue.empty() ? 0 : 1));
      EXPECT_EQ(cRun.uiLine, uiLast);
      EXPECT_EQ(cRun.strExcerpt, rcCase.strExcerpt);
    }
  }
}

// A handler that only counts, installed without SA_RESTART: a read() that
// waits on a pipe when the signal comes fails with EINTR.
volatile sig_atomic_t g_iSignals = 0;

void countSignal(int)
{
  g_iSignals = g_iSignals + 1;
}

// Whether process iPid waits (state S in /proc/PID/stat).
bool waits(pid_t iPid)
{
  FILE* pStat = fopen(("/proc/" + std::to_string(iPid) + "/stat").c_str(), "r");
  if (pStat == nullptr)
  {
    return false;
  }
  char   acStat[512];
  size_t uiLength = fread(acStat, 1, sizeof(acStat) - 1, pStat);
  fclose(pStat);
  acStat[uiLength] = '\0';
  const char* pcEnd = strrchr(acStat, ')'); // the name may hold anything
  return pcEnd != nullptr && pcEnd[1] == ' ' && pcEnd[2] == 'S';
}

// A pipe whose writer, a child, writes strFirst, waits until this process
// waits, interrupts it with SIGUSR1, then writes strRest and ends; its exit
// status is 0 when all that happened.
struct InterruptedPipe
{
  int   iFd = -1;
  pid_t iWriter = -1;

  InterruptedPipe(const std::string& strFirst, const std::string& strRest)
  {
    int aiPipe[2];
    if (pipe(aiPipe) != 0)
    {
      return;
    }
    const pid_t iReader = getpid();
    iWriter = fork();
    if (iWriter == 0)
    {
      close(aiPipe[0]);
      bool bWritten = write(aiPipe[1], strFirst.data(), strFirst.size()) ==
                      static_cast<ssize_t>(strFirst.size());
      int iTries = 0;
      while (!waits(iReader) && ++iTries < 5000)
      {
        usleep(1000);
      }
      const bool bInterrupted = iTries < 5000 && kill(iReader, SIGUSR1) == 0;
      usleep(20000); // the reader takes the signal before the rest comes
      bWritten = bWritten && write(aiPipe[1], strRest.data(), strRest.size()) ==
                                 static_cast<ssize_t>(strRest.size());
      _exit(bWritten && bInterrupted ? 0 : 1);
    }
    close(aiPipe[1]);
    iFd = aiPipe[0];
  }
  ~InterruptedPipe() { close(iFd); }

  int writerStatus()
  {
    int iStatus = -1;
    waitpid(iWriter, &iStatus, 0);
    return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
  }
};

TEST(BitCountReader, AReadThatASignalInterruptsIsRetried)
{
  if (access("/proc/self/stat", R_OK) != 0)
  {
    GTEST_SKIP() << "no /proc/PID/stat: the writer cannot tell when the reader waits";
  }
  struct sigaction cCount = {};
  struct sigaction cBefore = {};
  cCount.sa_handler = countSignal;
  sigemptyset(&cCount.sa_mask);
  cCount.sa_flags = 0; // no SA_RESTART: the interrupted read() fails with EINTR
  ASSERT_EQ(sigaction(SIGUSR1, &cCount, &cBefore), 0);

  // The set-up interrupts a plain read(): it fails with EINTR.
  {
    g_iSignals = 0;
    InterruptedPipe cPipe("", "1");
    char            c = 0;
    const ssize_t   iRead = read(cPipe.iFd, &c, 1);
    const int       iErrno = errno;
    EXPECT_EQ(iRead, -1);
    EXPECT_EQ(iErrno, EINTR);
    EXPECT_EQ(g_iSignals, 1);
    EXPECT_EQ(cPipe.writerStatus(), 0);
  }
  // The reader waits for the rest of a value, in the middle of its digits
  // and between values, and reads on when the signal has come.
  const std::pair<const char*, const char*> acParts[] = {{"12 3", "4 56\n"}, {"12 34 ", "56\n"}};
  for (const auto& rcParts : acParts)
  {
    SCOPED_TRACE(std::string("first \"") + rcParts.first + "\"");
    g_iSignals = 0;
    InterruptedPipe cPipe(rcParts.first, rcParts.second);
    const ReaderRun cRun = readerRunOnFd(cPipe.iFd, BitCountReader::DEFAULT_BUFFER_SIZE);
    EXPECT_EQ(cRun.cOutcome, Outcome({"12", "34", "56", "end"}));
    EXPECT_EQ(cRun.iErrno, 0);
    EXPECT_EQ(g_iSignals, 1);
    EXPECT_EQ(cPipe.writerStatus(), 0);
  }
  sigaction(SIGUSR1, &cBefore, nullptr);
}
} // namespace
