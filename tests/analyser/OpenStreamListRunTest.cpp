// A decision list named for a stream the run already has open (/dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N, or a link to one of them) goes
// through that stream, after what it already holds: nothing is replaced and
// nothing earlier is lost, whether the stream is a file, a file appended to
// or a pipe.
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "Expectations.h"
#include "ListFixtures.h"

namespace
{
// Settles both how the run's standard output is wired and where runWithStandardOutput reads the
// text back; the tests also take from it whether PREVIOUS_LOG must come before the banner.
enum StandardOutput
{
  TO_FILE, ///< a file emptied first, as "> file" makes it
  TO_LOG,  ///< a file that already holds "PREVIOUS LOG\n", appended to as ">> file"
  TO_PIPE  ///< a pipe that the test reads
};

const std::string PREVIOUS_LOG = "PREVIOUS LOG\n";

// Runs the folder's cfg.txt with standard output as asked; what standard
// output got, whichever it was.
RunResult runWithStandardOutput(const TempFolder& rcFolder, StandardOutput eOutput,
                                std::string& rstrOut)
{
  if (eOutput == TO_LOG)
  {
    rcFolder.write("log.txt", PREVIOUS_LOG);
  }
  // TO_FILE needs no hook: the text then comes back in the result's own strOut. For a pipe the
  // hook is handed rstrOut itself, so that string has to live until the run has ended.
  const RunHooks  cHooks = eOutput == TO_LOG    ? standardOutputAppendedTo(rcFolder.file("log.txt"))
                           : eOutput == TO_PIPE ? descriptorIntoPipe(STDOUT_FILENO, rstrOut)
                                                : RunHooks{};
  const RunResult cResult = runAnalyser(rcFolder, {"cfg.txt"}, "", ChildLimit{}, cHooks);
  // In the pipe case the string keeps its value, because the hook above was given it to fill.
  rstrOut = eOutput == TO_FILE  ? cResult.strOut
            : eOutput == TO_LOG ? rcFolder.read("log.txt")
                                : rstrOut;
  return cResult;
}

TEST(OpenStreamList, GoesAfterWhatTheStreamHolds)
{
  const struct
  {
    const char*    pcName;
    const char*    pcList;
    StandardOutput eOutput;
  } acCases[] = {
      {"/dev/stdout, standard output appended to a log", "/dev/stdout", TO_LOG},
      {"/dev/stdout, standard output a pipe", "/dev/stdout", TO_PIPE},
      {"/dev/stdout, standard output a file", "/dev/stdout", TO_FILE},
      {"/dev/fd/1, standard output appended to a log", "/dev/fd/1", TO_LOG},
      {"/proc/self/fd/1, standard output a file", "/proc/self/fd/1", TO_FILE},
      {"/proc/self/fd/1, standard output a pipe", "/proc/self/fd/1", TO_PIPE},
      {"a link to /dev/stdout, standard output appended to a log", "out.txt", TO_LOG},
      {"a link to /dev/stdout, standard output a pipe", "out.txt", TO_PIPE},
  };
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    TempFolder cFolder;
    writeWithList(cFolder, twoLayerScenario(), rcCase.pcList);
    // Made in each folder, also for cases that do not name it, since the last check of the loop
    // reads it every time. The run opens the link, so /dev/stdout means the run's descriptor 1,
    // not the test's.
    ASSERT_EQ(symlink("/dev/stdout", cFolder.file("out.txt").c_str()), 0);

    std::string     strOut;
    const RunResult cResult = runWithStandardOutput(cFolder, rcCase.eOutput, strOut);
    expectExit(cResult, 0);
    const std::string strEarlier = rcCase.eOutput == TO_LOG ? PREVIOUS_LOG : "";
    // Comparing the whole text checks order and completeness at once: the closing "0\n" is layer
    // 1's list, and it must stand after the report.
    EXPECT_EQ(strOut, strEarlier + BANNER + twoLayerReport() + "0\n");
    // A list put in place by a rename would have turned the link into an ordinary file.
    EXPECT_EQ(snapshot(cFolder).at("out.txt"), "link to /dev/stdout");
  }
}

TEST(OpenStreamList, StandardErrorAndADescriptorTheRunWasGiven)
{
  {
    SCOPED_TRACE("/dev/stderr, standard error a file");
    TempFolder cFolder;
    writeWithList(cFolder, twoLayerScenario(), "/dev/stderr");
    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
    expectExit(cResult, 0, "0\n");
    EXPECT_EQ(cResult.strOut, BANNER + twoLayerReport());
  }
  SCOPED_TRACE("/dev/fd/5, appended to a file that holds a line, as \"5>> given.txt\"");
  TempFolder cFolder;
  writeWithList(cFolder, twoLayerScenario(), "/dev/fd/5");
  cFolder.write("given.txt", "KEPT\n");
  const std::string strGiven = cFolder.file("given.txt");
  RunHooks          cHooks;
  cHooks.fInChild = [strGiven]
  {
    // The file must exist already, as this open does not create it. O_APPEND puts each write at
    // the file's end; without it the first write would start at offset 0 and overwrite KEPT. The
    // flag belongs to the open file, so descriptor 5 shares it after dup2.
    const int iGiven = open(strGiven.c_str(), O_WRONLY | O_APPEND);
    if (iGiven < 0 || dup2(iGiven, 5) < 0)
    {
      // Status 127 fails the check for status 0, so a descriptor that could not be set up does not
      // pass for a good run.
      _exit(127);
    }
  };
  const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"}, "", ChildLimit{}, cHooks);
  expectExit(cResult, 0);
  EXPECT_EQ(cResult.strOut, BANNER + twoLayerReport());
  EXPECT_EQ(cFolder.read("given.txt"), "KEPT\n0\n");
}

// Nothing is replaced, so nothing is lost: one list after the other.
TEST(OpenStreamList, TwoListsOnOneStreamFollowEachOther)
{
  const StandardOutput aeOutputs[] = {TO_LOG, TO_PIPE};
  for (const StandardOutput eOutput : aeOutputs)
  {
    SCOPED_TRACE(eOutput == TO_LOG ? "appended to a log" : "a pipe");
    TempFolder     cFolder;
    const Scenario cScenario = threeLayerScenario();
    writeScenario(cFolder, cScenario);
    // The inner call puts /dev/stdout in place of layer 1's list name, the outer one /dev/fd/1 in
    // place of layer 2's: two names for the same descriptor 1.
    cFolder.write("cfg.txt",
                  replaced(replaced(configText(cScenario), decisionsName(1), "/dev/stdout"),
                           decisionsName(2), "/dev/fd/1"));
    std::string     strOut;
    const RunResult cResult = runWithStandardOutput(cFolder, eOutput, strOut);
    expectExit(cResult, 0);
    const std::string strEarlier = eOutput == TO_LOG ? PREVIOUS_LOG : "";
    // Each list follows its own layer's report, so the report text has to reach the stream before
    // the list does. The last two percentages are shares of 5600: 5900 / 5600 is 105.36 % and 4300
    // / 5600 is 76.79 %.
    EXPECT_EQ(strOut, strEarlier + BANNER + twoLayerReport() + "0\n" +
                          reportText(2, 5600, "110.00", 5900, "105.36", 4300, "76.79") + "1\n3\n");
  }
}

TEST(OpenStreamList, StreamThatCannotBeWrittenEndsTheRunWith248)
{
  const struct
  {
    const char* pcName;
    const char* pcList;
    int         iDescriptor; ///< made closed, or read-only
    bool        bReadOnly;
  } acCases[] = {
      {"a descriptor that is not open", "/dev/fd/9", 9, false},
      {"standard input, open for reading only", "/dev/stdin", STDIN_FILENO, true},
  };
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    TempFolder cFolder;
    writeWithList(cFolder, twoLayerScenario(), rcCase.pcList);
    cFolder.write("input.txt", "");
    const std::string strInput = cFolder.file("input.txt");
    RunHooks          cHooks;
    cHooks.fInChild = [&rcCase, strInput]
    {
      const int iOpen = rcCase.bReadOnly ? open(strInput.c_str(), O_RDONLY) : -1;
      // One test covers a failed open as well, since dup2 of -1 fails too. EBADF from close means
      // that the descriptor was closed already, which is the state wanted.
      if ((rcCase.bReadOnly && dup2(iOpen, rcCase.iDescriptor) < 0) ||
          (!rcCase.bReadOnly && close(rcCase.iDescriptor) != 0 && errno != EBADF))
      {
        _exit(127);
      }
    };
    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"}, "", ChildLimit{}, cHooks);
    EXPECT_EQ(cResult.strOut, BANNER + twoLayerReport() + LIST_ERROR);
    expectExit(cResult, 248,
               listWarning("open", 1, rcCase.pcList, EBADF) +
                   listDetail("open", 1, rcCase.pcList, EBADF));
  }
}
} // namespace
