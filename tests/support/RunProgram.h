#ifndef DRAV_SUPPORT_RUNPROGRAM_H
#define DRAV_SUPPORT_RUNPROGRAM_H

#include <functional>
#include <string>
#include <sys/types.h>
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

// What a test adds to a run. fInChild runs in the child once its standard
// output and error are set, just before the program starts: other
// descriptors, a signal ignored, another user; it calls _exit(127) where
// it fails. fWait takes the place of the plain wait in the test (reading
// a pipe, tracing the program) and returns the child's status as waitpid
// gives it.
struct RunHooks
{
  std::function<void()>     fInChild;
  std::function<int(pid_t)> fWait;
};

// Runs the program with the arguments inside the folder and waits for it,
// under the limit if one is given. Standard output goes to a file that is
// read back, or to strStdoutPath when one is given (then strOut stays empty).
RunResult runProgram(const std::string& strProgram, const std::vector<std::string>& astrArgs,
                     const TempFolder& rcFolder, const std::string& strStdoutPath = "",
                     const ChildLimit& rcLimit = ChildLimit{},
                     const RunHooks&   rcHooks = RunHooks{});

// The plain wait: the child's status as waitpid gives it.
int waitForChild(pid_t iPid);

// The hooks of a run whose standard output is appended to strPath, as
// ">> file" does; strPath has to exist already.
RunHooks standardOutputAppendedTo(const std::string& strPath);

// The hooks of a run whose descriptor iDescriptor is the end of a pipe
// that the test reads into rstrRead until the run closes it. A run that
// still holds it open after ten seconds (one that waits for its own
// output) is ended then by SIGKILL.
RunHooks descriptorIntoPipe(int iDescriptor, std::string& rstrRead);

// Why a run under an address-space limit of ullBytes tells nothing here
// ("" where it does): the limit cannot be set, or a sanitizer or an
// emulator needs far more address space than the program itself.
std::string addressSpaceLimitUnusable(unsigned long long ullBytes);

// The same for a data limit (RLIMIT_DATA, as ulimit -d sets it) of ullBytes.
std::string dataLimitUnusable(unsigned long long ullBytes);

// Why a library cannot be preloaded (LD_PRELOAD) into a started program
// alone here ("" where it can): an emulator would try to load it too.
std::string preloadUnusable();

#endif
