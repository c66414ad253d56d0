// A run that a signal ends while it writes a list (SIGINT, SIGTERM, SIGHUP,
// and every other signal whose default action ends the process) leaves the
// earlier list as it was and no other file, and ends by that signal (a
// shell shows 130, 143 and 129 for the first three). The signal is sent at
// the first system call of the run at which the list's new file holds a
// part of the list, so every run is stopped at the same point.
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <sys/resource.h>

#include "Expectations.h"
#include "ListFixtures.h"
#include "Tracing.h"

namespace
{
const int FRAMES = 2000; ///< a list of 8,890 bytes

// The new files of lists in the folder, and the bytes each holds.
std::map<std::string, uintmax_t> newFilesIn(const TempFolder& rcFolder)
{
  std::map<std::string, uintmax_t> aFiles;
  std::error_code                  cIgnored;
  for (const auto& rcEntry : std::filesystem::directory_iterator(rcFolder.path()))
  {
    const std::string strName = rcEntry.path().filename().string();
    if (strName.rfind(".DRAVAnalyser-", 0) == 0)
    {
      aFiles[strName] = rcEntry.file_size(cIgnored);
    }
  }
  return aFiles;
}

bool newListHalfWritten(const TempFolder& rcFolder)
{
  for (const auto& rcFile : newFilesIn(rcFolder))
  {
    if (rcFile.second > 0)
    {
      return true;
    }
  }
  return false;
}

// Layer 1's list "l1.txt", which holds an earlier list.
void writeWithEarlierList(const TempFolder& rcFolder)
{
  writeWithList(rcFolder, everyPictureDropped(FRAMES), "l1.txt");
  rcFolder.write("l1.txt", "4\n8\n");
}

// The signals that dump core leave no core file in the folder.
const ChildLimit NO_CORE_FILE{RLIMIT_CORE, 0};

TEST(ListInterruption, SignalDuringTheWriteLeavesTheEarlierListAndNothingElse)
{
  const std::string strUnusable = tracingUnusable();
  if (!strUnusable.empty())
  {
    GTEST_SKIP() << strUnusable;
  }
  const struct
  {
    const char* pcName;
    int         iSignal;
  } acCases[] = {
      {"SIGINT", SIGINT},           {"SIGTERM", SIGTERM},   {"SIGHUP", SIGHUP},
      {"SIGQUIT", SIGQUIT},         {"SIGUSR1", SIGUSR1},   {"SIGUSR2", SIGUSR2},
      {"SIGALRM", SIGALRM},         {"SIGXCPU", SIGXCPU},   {"SIGVTALRM", SIGVTALRM},
      {"SIGPROF", SIGPROF},         {"SIGIO", SIGIO},       {"SIGPWR", SIGPWR},
      {"SIGSTKFLT", SIGSTKFLT},     {"SIGSYS", SIGSYS},     {"SIGTRAP", SIGTRAP},
      {"SIGABRT", SIGABRT},         {"SIGBUS", SIGBUS},     {"SIGFPE", SIGFPE},
      {"SIGILL", SIGILL},           {"SIGSEGV", SIGSEGV},   {"SIGRTMIN", SIGRTMIN},
      {"SIGRTMIN+1", SIGRTMIN + 1}, {"SIGRTMAX", SIGRTMAX},
  };
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    TempFolder cFolder;
    writeWithEarlierList(cFolder);

    const RunResult cResult =
        runAnalyser(cFolder, {"cfg.txt"}, "", NO_CORE_FILE,
                    signalWhen([&cFolder] { return newListHalfWritten(cFolder); }, rcCase.iSignal));
    EXPECT_EQ(cResult.iSignal, rcCase.iSignal)
        << "ended by the signal, exit status " << cResult.iExitStatus;
    EXPECT_EQ(cResult.strOut, BANNER + everyPictureDroppedReport(FRAMES));
    EXPECT_EQ(cFolder.read("l1.txt"), "4\n8\n") << "the earlier list byte for byte";
    EXPECT_EQ(newFilesIn(cFolder), (std::map<std::string, uintmax_t>{})) << "no stray file";
  }
}

// SIGPIPE and SIGXFSZ are ignored while a list is written, so that a write
// past them fails with a reason instead: sent then, they change nothing.
TEST(ListInterruption, SignalsOfAFailedWriteAreIgnoredDuringTheWrite)
{
  const std::string strUnusable = tracingUnusable();
  if (!strUnusable.empty())
  {
    GTEST_SKIP() << strUnusable;
  }
  for (const int iSignal : {SIGPIPE, SIGXFSZ})
  {
    SCOPED_TRACE(iSignal == SIGPIPE ? "SIGPIPE" : "SIGXFSZ");
    TempFolder cFolder;
    writeWithEarlierList(cFolder);
    const RunResult cResult =
        runAnalyser(cFolder, {"cfg.txt"}, "", NO_CORE_FILE,
                    signalWhen([&cFolder] { return newListHalfWritten(cFolder); }, iSignal));
    expectExit(cResult, 0);
    EXPECT_EQ(cFolder.read("l1.txt"), everyIndex(FRAMES));
    EXPECT_EQ(newFilesIn(cFolder), (std::map<std::string, uintmax_t>{})) << "no stray file";
  }
}

// As under nohup: a run started with SIGHUP ignored goes on and replaces the list.
TEST(ListInterruption, SignalTheRunWasStartedIgnoringStaysIgnored)
{
  const std::string strUnusable = tracingUnusable();
  if (!strUnusable.empty())
  {
    GTEST_SKIP() << strUnusable;
  }
  TempFolder cFolder;
  writeWithEarlierList(cFolder);

  RunHooks cHooks = signalWhen([&cFolder] { return newListHalfWritten(cFolder); }, SIGHUP);
  const std::function<void()> fTraced = cHooks.fInChild;
  cHooks.fInChild = [fTraced]
  {
    signal(SIGHUP, SIG_IGN);
    fTraced();
  };
  const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"}, "", ChildLimit{}, cHooks);
  expectExit(cResult, 0);
  EXPECT_EQ(cFolder.read("l1.txt"), everyIndex(FRAMES));
  EXPECT_EQ(newFilesIn(cFolder), (std::map<std::string, uintmax_t>{})) << "no stray file";
}
} // namespace
