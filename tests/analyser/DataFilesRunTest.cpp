// The per-layer bit count files through a run of the analyser: a read fault,
// a folder or a missing file in place of one, FIFOs, and one file for both
// counts of a layer.
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Expectations.h"

namespace
{
// The detail line about a file of threeRatesScenario(), after its description.
std::string dataDetail(size_t uiLayer, bool bWithFile, const std::string& strWhat)
{
  return "DRAVAnalyser: bit count file \"" +
         (bWithFile ? withName(uiLayer) : withoutName(uiLayer)) + "\" (layer " +
         std::to_string(uiLayer) + ", " + (bWithFile ? "with" : "without") +
         " inter-layer prediction)" + strWhat + "\n";
}

TEST(DataFiles, ReadFaultsEndTheInitialisation)
{
  const std::string strReadError = "\nError when reading input files\n";
  const std::string strLong(50, 'z');
  const struct
  {
    const char* pcName;
    size_t      uiLayer;
    bool        bWithFile;
    std::string strContent;
    std::string strExpectedOut;
    std::string strWhere; ///< of the detail line: ", value N on line L: ..."
  } acCases[] = {
      {"a letter as the second value", 1, true, "10 x", strReadError,
       ", value 2 on line 1: \"x\" is no decimal integer"},
      {"a letter in the without file", 0, false, "11\n12\ny", strReadError,
       ", value 3 on line 3: \"y\" is no decimal integer"},
      {"a value beyond 32 bits", 2, false, "1 2 2147483648", strReadError,
       ", value 3 on line 1: \"2147483648\" is outside the 32-bit range"},
      {"a value below 32 bits", 2, true, "-2147483649", strReadError,
       ", value 1 on line 1: \"-2147483649\" is outside the 32-bit range"},
      {"20 digits past 2^64 by 16708", 1, false, "21\n18446744073709568324", strReadError,
       ", value 2 on line 2: \"18446744073709568324\" is outside the 32-bit range"},
      {"a sign at the end of the file", 0, true, "10\n-", strReadError,
       ", value 2 on line 2: \"-\" is no decimal integer"},
      {"a NUL byte", 0, false, std::string("11 \0 13", 6), strReadError,
       ", value 2 on line 1: \"\\x00\" is no decimal integer"},
      {"a token of 50 bytes is cut at 40", 1, false, "21 " + strLong, strReadError,
       ", value 2 on line 1: \"" + strLong.substr(0, 40) + "\"... is no decimal integer"},
      // Layer 0 brings 30 bits; the second value takes layer 1's anchor past 2^31 - 1.
      {"anchor bits beyond 32 bits", 1, true, "2147483000 2147483000",
       "\nAnchor bits of layer 1 leave the 32-bit range\n",
       ", value 2 on line 1: the anchor bits of layer 1 reach 4294966030, outside the 32-bit "
       "range: " +
           std::string(TOO_MANY_BITS_ADVICE)},
      {"anchor bits beyond 32 bits from a value on a later line", 1, true,
       "2147483000\n\n  2147483000\n", "\nAnchor bits of layer 1 leave the 32-bit range\n",
       ", value 2 on line 3: the anchor bits of layer 1 reach 4294966030, outside the 32-bit "
       "range: " +
           std::string(TOO_MANY_BITS_ADVICE)},
  };
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    Scenario cScenario = threeRatesScenario();
    (rcCase.bWithFile ? cScenario.acLayers[rcCase.uiLayer].strWith
                      : cScenario.acLayers[rcCase.uiLayer].strWithout) = rcCase.strContent;
    TempFolder cFolder;
    writeScenario(cFolder, cScenario);
    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
    EXPECT_EQ(cResult.strOut, BANNER + rcCase.strExpectedOut);
    expectFailedCheck(cResult, 252, dataDetail(rcCase.uiLayer, rcCase.bWithFile, rcCase.strWhere));
  }
}

TEST(DataFiles, FolderInPlaceOfAFileIsAReadError)
{
  TempFolder cFolder;
  writeScenario(cFolder, threeRatesScenario());
  std::remove(cFolder.file(withName(1)).c_str());
  ASSERT_EQ(mkdir(cFolder.file(withName(1)).c_str(), 0755), 0);
  const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
  EXPECT_EQ(cResult.strOut, BANNER + std::string("\nError when reading input files\n"));
  expectFailedCheck(cResult, 252,
                    dataDetail(1, true, ", value 1 on line 1: cannot read: Is a directory"));
}

TEST(DataFiles, MissingFileEndsTheRunWith248)
{
  const std::string strMissing = ": cannot open: No such file or directory";
  for (bool bWithFile : {true, false})
  {
    TempFolder cFolder;
    writeScenario(cFolder, threeRatesScenario());
    std::remove(cFolder.file(bWithFile ? withName(2) : withoutName(2)).c_str());
    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
    EXPECT_EQ(cResult.strOut, BANNER + std::string("\nCan't find input files\n"));
    expectExit(cResult, 248, dataDetail(2, bWithFile, strMissing));
  }
  // Both missing: each is named, the with-prediction file first.
  TempFolder cFolder;
  writeScenario(cFolder, threeRatesScenario());
  std::remove(cFolder.file(withName(1)).c_str());
  std::remove(cFolder.file(withoutName(1)).c_str());
  const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
  EXPECT_EQ(cResult.strOut, BANNER + std::string("\nCan't find input files\n"));
  expectExit(cResult, 248, dataDetail(1, true, strMissing) + dataDetail(1, false, strMissing));
}

TEST(DataFiles, FifosAreReadAsTheyCome)
{
  // A FIFO's writer is this test: the analyser reads it while it is written.
  TempFolder cFolder;
  writeScenario(cFolder, twoLayerScenario());
  std::remove(cFolder.file(withName(1)).c_str());
  ASSERT_EQ(mkfifo(cFolder.file(withName(1)).c_str(), 0644), 0);
  const pid_t iWriter = fork();
  if (iWriter == 0)
  {
    FILE* pFifo = fopen(cFolder.file(withName(1)).c_str(), "w");
    fputs("800 300\n", pFifo);
    fflush(pFifo);
    fputs("700 300\n", pFifo);
    _exit(fclose(pFifo) == 0 ? 0 : 1);
  }
  const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
  waitpid(iWriter, nullptr, 0);
  EXPECT_EQ(cResult.strOut, BANNER + reportText(1, 3500, "110.00", 3800, "108.57", 2800, "80.00"));
  expectExit(cResult, 0);
  EXPECT_EQ(cFolder.read(decisionsName(1)), "0\n");
}
// One file for both counts of a layer, as the base layers of the examples
// have it, named once or through a second name of the same file: read once,
// its values fill both slots, and a fault is told as reading it twice told
// it, of the with-prediction file, which was read first.
TEST(DataFiles, OneFileForBothCountsFillsBothSlots)
{
  for (bool bHardLink : {false, true})
  {
    SCOPED_TRACE(bHardLink ? "a hard link" : "one name");
    TempFolder cFolder;
    Scenario   cScenario = twoLayerScenario();
    cScenario.acLayers[0].strWithout = "not read";
    writeScenario(cFolder, cScenario);
    std::remove(cFolder.file(withoutName(0)).c_str());
    if (bHardLink)
    {
      ASSERT_EQ(link(cFolder.file(withName(0)).c_str(), cFolder.file(withoutName(0)).c_str()), 0);
    }
    else
    {
      cFolder.write("cfg.txt", replaced(cFolder.read("cfg.txt"), withoutName(0), withName(0)));
    }
    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
    EXPECT_EQ(cResult.strOut, BANNER + twoLayerReport());
    expectExit(cResult, 0);
    EXPECT_EQ(cFolder.read(decisionsName(1)), "0\n");

    cFolder.write(withName(0), "1000 x");
    const RunResult cFault = runAnalyser(cFolder, {"cfg.txt"});
    EXPECT_EQ(cFault.strOut, BANNER + std::string("\nError when reading input files\n"));
    expectFailedCheck(cFault, 252,
                      dataDetail(0, true, ", value 2 on line 1: \"x\" is no decimal integer"));
  }
}
} // namespace
