// What the run's one reading of a bit count file counts of it, past the
// values its layer needs, and the findings made of that count. The test is
// linked with read() wrapped (-Wl,--wrap=read), so that it can make one
// read of one file fail.
#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "Expectations.h"
#include "LoadedScenario.h"
#include "findings/Findings.h"

extern "C" ssize_t __real_read(int iFile, void* pvData, size_t uiSize);
extern "C" ssize_t __wrap_read(int iFile, void* pvData, size_t uiSize);

namespace
{
// The file whose reads are counted (its inode), and the read of it that
// fails with EIO; 0 for none.
ino_t g_uiInode = 0;
int   g_iFailingRead = 0;
int   g_iReads = 0;
} // namespace

extern "C" ssize_t __wrap_read(int iFile, void* pvData, size_t uiSize)
{
  struct stat cStat;
  if (g_uiInode != 0 && fstat(iFile, &cStat) == 0 && cStat.st_ino == g_uiInode &&
      ++g_iReads == g_iFailingRead)
  {
    errno = EIO;
    return -1;
  }
  return __real_read(iFile, pvData, uiSize);
}

namespace
{
// The two-layer scenario with layer 1's file with inter-layer prediction
// holding strContent (it needs four values).
Scenario withLayer1File(const std::string& strContent)
{
  Scenario cScenario = twoLayerScenario();
  cScenario.acLayers[1].strWith = strContent;
  return cScenario;
}

TEST(BitCountTally, TheOneReadingCountsARegularFileToItsEnd)
{
  const struct
  {
    const char*        pcName;
    std::string        strContent;
    BitCountTally::End eEnd;
    UInt               uiValues;
    std::string        strStop;
  } acCases[] = {
      {"as many values as pictures", "800\n300\n700\n300\n", BitCountTally::FILE_END, 4, ""},
      {"the last value at the very end", "800 300 700 300", BitCountTally::FILE_END, 4, ""},
      {"two values more", "800\n300\n700\n300\n5\n6\n", BitCountTally::FILE_END, 6, ""},
      {"one value short", "800\n300\n700\n", BitCountTally::FILE_END, 3, ""},
      {"a word after the values", "800\n300\n700\n300\n5 end 6\n", BitCountTally::STOP_TOKEN, 5,
       "\"end\" on line 5"},
      {"a number beyond 32 bits after them", "800\n300\n700\n300\n4294967296\n",
       BitCountTally::STOP_TOKEN, 4, "\"4294967296\" on line 5"},
  };
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    LoadedScenario cLoaded(withLayer1File(rcCase.strContent));
    ASSERT_EQ(cLoaded.initResult(), Err::m_nOK);
    const BitCountTally& rcTally = cLoaded.analyser().getTally(1, 0);
    EXPECT_EQ(rcTally.m_eEnd, rcCase.eEnd);
    EXPECT_EQ(rcTally.m_uiValues, rcCase.uiValues);
    EXPECT_EQ(rcTally.m_strStop, rcCase.strStop);
    // The other files hold what their layers need.
    EXPECT_EQ(cLoaded.analyser().getTally(1, 1).m_uiValues, 4u);
    EXPECT_EQ(cLoaded.analyser().getTally(0, 0).m_uiValues, 2u);
  }
}

// No layer has more than 2^24 pictures: a file of more values is counted no
// further, whatever its length.
TEST(BitCountTally, CountingStopsPastTheLargestFrameCount)
{
  std::string strContent;
  strContent.reserve(2 * (MAX_FRAME_NUM + 2));
  for (UInt ui = 0; ui < MAX_FRAME_NUM + 2; ui++)
  {
    strContent += "1\n";
  }
  LoadedScenario cLoaded(withLayer1File(strContent));
  ASSERT_EQ(cLoaded.initResult(), Err::m_nOK);
  const BitCountTally& rcTally = cLoaded.analyser().getTally(1, 0);
  EXPECT_EQ(rcTally.m_eEnd, BitCountTally::TOO_MANY);
  EXPECT_EQ(rcTally.m_uiValues, MAX_FRAME_NUM + 1);
  EXPECT_EQ(findFileLengths(cLoaded.parameters(), cLoaded.analyser()),
            std::vector<std::string>{
                "config file \"" + cLoaded.folder().file("cfg.txt") +
                "\", line 18: bit count file \"" + cLoaded.folder().file(withName(1)) +
                "\" (layer 1, with inter-layer prediction) holds more than 16777216 values for 4 "
                "pictures: what follows value 4 is never read"});
}

// The layer's values are in the first read; the read after them, which
// would find the end of the file, fails. The run needs nothing there and
// goes on; the finding is that read error, not a file of no values.
TEST(BitCountTally, ReadThatFailsPastTheValuesIsThatReadError)
{
  // The files are written first, so that the inode is known before the reading.
  const std::string strContent = "800\n300\n700\n300\n";
  const Scenario    cScenario = withLayer1File(strContent);
  TempFolder        cFolder;
  writeScenario(cFolder, cScenario, cFolder.path());
  struct stat cStat;
  ASSERT_EQ(stat(cFolder.file(withName(1)).c_str(), &cStat), 0);
  g_uiInode = cStat.st_ino;
  g_iFailingRead = 2;
  g_iReads = 0;
  testing::internal::CaptureStderr();
  std::string     strConfig = cFolder.file("cfg.txt");
  char            acProgram[] = "DRAVAnalyser";
  char*           apcArgv[] = {acProgram, &strConfig[0], nullptr};
  ParametersProbe cParameters;
  AnalyserProbe   cAnalyser(&cParameters);
  ASSERT_EQ(cParameters.init(2, apcArgv), Err::m_nOK);
  const ErrVal nInit = cAnalyser.init(&cParameters);
  g_uiInode = 0;
  const std::string strErr = testing::internal::GetCapturedStderr();
  ASSERT_EQ(nInit, Err::m_nOK);
  EXPECT_EQ(g_iReads, 2);
  const std::string strFault = "bit count file \"" + cFolder.file(withName(1)) +
                               "\" (layer 1, with inter-layer prediction), value 5 on line 5: "
                               "cannot read: Input/output error";
  EXPECT_EQ(findFileLengths(cParameters, cAnalyser), std::vector<std::string>{strFault});
  EXPECT_EQ(strErr, "DRAVAnalyser: warning: " + strFault + "\n");
  // The pictures hold their values.
  EXPECT_EQ(cAnalyser.bits(1, 3, 0), 300);
}
} // namespace
