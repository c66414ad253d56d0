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
// A non-zero ullAddressSpace lowers the child's address-space limit
// (RLIMIT_AS) to that many bytes before the program starts.
RunResult runProgram(const std::string& strProgram, const std::vector<std::string>& astrArgs,
                     const TempFolder& rcFolder, const std::string& strStdoutPath = "",
                     unsigned long long ullAddressSpace = 0);

// Why a run under an address-space limit of ullBytes tells nothing here
// ("" where it does): the limit cannot be set, or a sanitizer or an
// emulator needs far more address space than the program itself.
std::string addressSpaceLimitUnusable(unsigned long long ullBytes);

#endif
