#ifndef DRAV_SUPPORT_RUNPROGRAM_H
#define DRAV_SUPPORT_RUNPROGRAM_H

#include <string>
#include <vector>

#include "Files.h"

// What a finished process left behind.
struct RunResult
{
  std::string strOut;
  std::string strErr;
  int         iExitStatus = -1; ///< -1 when a signal ended it
  int         iSignal = 0;      ///< 0 when it exited
};

// Runs the program with the arguments inside the folder and waits for it.
// Standard output goes to a file that is read back, or to strStdoutPath
// when one is given (then strOut stays empty).
RunResult runProgram(const std::string& strProgram, const std::vector<std::string>& astrArgs,
                     const TempFolder& rcFolder, const std::string& strStdoutPath = "");

// A resource limit that the child sets on itself before the program starts,
// as ulimit would in a shell: the soft limit of iResource (RLIMIT_FSIZE,
// RLIMIT_AS, ...) lowered to ullValue.
struct ChildLimit
{
  int                iResource;
  unsigned long long ullValue;
};

// As above, standard output to a file that is read back, under the limit.
RunResult runProgram(const std::string& strProgram, const std::vector<std::string>& astrArgs,
                     const TempFolder& rcFolder, const ChildLimit& rcLimit);

#endif
