// DRAVInspect <ConfigFile> [FileLabel]: what DRAVAnalyser would read and
// decide for this configuration, as a table on standard output, and what in
// its inputs the analyser would refuse or take without a word, one finding a
// line on standard error. Writes no file.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "AnalyserLibrary.h"
#include "Inspection.h"

namespace
{
// The status of a run that did not inspect: a usage error, a table or text
// that never reached standard output, memory that ran out.
const int NOT_INSPECTED = 2;

const char* const USAGE = "usage: DRAVInspect <ConfigFile> [FileLabel]\n";

const char* const HELP =
    "Shows what DRAVAnalyser decides for the configuration, picture by picture,\n"
    "as a table on standard output, and flags on standard error, a line each,\n"
    "what in its inputs the analyser would refuse or take without a word. It\n"
    "takes the analyser's arguments and writes no file.\n"
    "\n"
    "Exit status: 0 nothing flagged, 1 a finding, 2 a usage error, a table that\n"
    "could not be written, or memory that ran out.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "\n"
    "The table's columns and every finding: man DRAVInspect\n";

// Memory that the standard library's own types cannot get (the text of a
// finding, a row) ends the run here, with the line that says so. No
// exception is thrown, since there may be no memory for one either.
void endOutOfMemory()
{
  reportDetail("cannot allocate memory");
  std::_Exit(NOT_INSPECTED);
}

// What went to standard output, checked once it is all out: a table, help
// or version that never reached it is no inspection.
int flushedStatus(int iStatus)
{
  if (fflush(stdout) != 0 || ferror(stdout))
  {
    reportDetail("cannot write the table: %s", strerror(errno));
    return NOT_INSPECTED;
  }
  return iStatus;
}

int run(int argc, char** argv)
{
  if (argc == 2 && strcmp(argv[1], "--help") == 0)
  {
    fputs(USAGE, stdout);
    fputs(HELP, stdout);
    return flushedStatus(0);
  }
  if (argc == 2 && strcmp(argv[1], "--version") == 0)
  {
    fputs("DRAVInspect (DRAV) " DRAV_VERSION "\n", stdout);
    return flushedStatus(0);
  }
  if (argc < 2 || argc > 3)
  {
    fputs(USAGE, stderr);
    return NOT_INSPECTED;
  }
  const UInt uiFindings = inspect(argv[1], argc == 3 ? argv[2] : nullptr, stdout);
  return flushedStatus(uiFindings == 0 ? 0 : 1);
}
} // namespace

int main(int argc, char** argv)
{
  setProgramName("DRAVInspect");
  // Memory that runs out ends the inspection with the line that says so, in
  // both builds, where the library's checks would abort a debug build.
  endOnOutOfMemory(NOT_INSPECTED);
  std::set_new_handler(endOutOfMemory);
  return run(argc, argv);
}
