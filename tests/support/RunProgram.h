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

// A resource limit that the child sets on itself before the program starts,
// as ulimit would in a shell: the soft limit of iResource (RLIMIT_FSIZE,
// RLIMIT_AS, ...) lowered to ullValue. A negative iResource sets none.
struct ChildLimit
{
  int                iResource = -1;
  unsigned long long ullValue = 0;
};

// The address-space limit (RLIMIT_AS) of ullBytes; none for 0.
ChildLimit addressSpaceLimit(unsigned long long ullBytes);

// Runs the program with the arguments inside the folder and waits for it,
// under the limit if one is given. Standard output goes to a file that is
// read back, or to strStdoutPath when one is given (then strOut stays empty).
RunResult runProgram(const std::string& strProgram, const std::vector<std::string>& astrArgs,
                     const TempFolder& rcFolder, const std::string& strStdoutPath = "",
                     const ChildLimit& rcLimit = ChildLimit{});

// Why a run under an address-space limit of ullBytes tells nothing here
// ("" where it does): the limit cannot be set, or a sanitizer or an
// emulator needs far more address space than the program itself.
std::string addressSpaceLimitUnusable(unsigned long long ullBytes);

#endif
