// DRAVInspect <ConfigFile> [FileLabel]: what DRAVAnalyser would read and
// decide for this configuration, as a table on standard output, and what in
// its inputs the analyser would refuse or take without a word, one finding a
// line on standard error. Writes no file.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Diagnostics.h"
#include "Inspection.h"

int main(int argc, char** argv)
{
  setProgramName("DRAVInspect");
  if (argc < 2 || argc > 3)
  {
    fprintf(stderr, "usage: DRAVInspect <ConfigFile> [FileLabel]\n");
    return 2;
  }
  const UInt uiFindings = inspect(argv[1], argc == 3 ? argv[2] : nullptr, stdout);
  // A table that never reached standard output is no inspection.
  if (fflush(stdout) != 0 || ferror(stdout))
  {
    reportDetail("cannot write the table: %s", strerror(errno));
    return 2;
  }
  return uiFindings == 0 ? 0 : 1;
}
