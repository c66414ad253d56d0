/*
 * Starts a program in a child process and collects its output and the way it ended. The child
 * redirects its streams, enters the test's folder, lowers its limit, runs the test's own hook and
 * only then becomes the program; the parent waits, by a hook or plainly, and reads the streams
 * back from files. A step that fails in the child ends it with status 127, which the test sees as
 * the exit status. The last functions tell where a lowered limit or a preloaded library would say
 * nothing about the program.
 */
#include "RunProgram.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The soft limit only: the hard one stays as it was.
bool lowerLimit(const ChildLimit& rcLimit)
{
  if (rcLimit.iResource < 0)
  {
    return true;
  }
  struct rlimit cLimit;
  if (getrlimit(rcLimit.iResource, &cLimit) != 0)
  {
    return false;
  }
  // A soft limit above the hard one would make setrlimit fail, so it is cut: 500 asked under a
  // hard limit of 300 sets 300.
  cLimit.rlim_cur = std::min<rlim_t>(rcLimit.ullValue, cLimit.rlim_max);
  return setrlimit(rcLimit.iResource, &cLimit) == 0;
}
} // namespace

ChildLimit addressSpaceLimit(unsigned long long ullBytes)
{
  // A default ChildLimit has resource -1, which lowerLimit takes as nothing to do.
  return ullBytes != 0 ? ChildLimit{RLIMIT_AS, ullBytes} : ChildLimit{};
}

int waitForChild(pid_t iPid)
{
  int iStatus = 0;
  if (waitpid(iPid, &iStatus, 0) != iPid)
  {
    throw std::runtime_error("waitpid failed");
  }
  return iStatus;
}

RunHooks standardOutputAppendedTo(const std::string& strPath)
{
  RunHooks cHooks;
  // The path is captured by value, as the hook runs long after this function has returned.
  cHooks.fInChild = [strPath]
  {
    // Without O_CREAT a missing file ends the child with 127. The child has changed folder by now,
    // so a relative path counts from the run's folder.
    const int iFile = open(strPath.c_str(), O_WRONLY | O_APPEND);
    if (iFile < 0 || dup2(iFile, STDOUT_FILENO) < 0)
    {
      _exit(127);
    }
  };
  return cHooks;
}

RunHooks descriptorIntoPipe(int iDescriptor, std::string& rstrRead)
{
  int aiPipe[2];
  // With O_CLOEXEC the program keeps the pipe only as iDescriptor. A second copy of the write end
  // left open in it would hold back the end of file after it closed iDescriptor.
  if (pipe2(aiPipe, O_CLOEXEC) != 0)
  {
    throw std::runtime_error("cannot make a pipe");
  }
  RunHooks cHooks;
  cHooks.fInChild = [aiPipe, iDescriptor]
  {
    // dup2 onto itself would leave the end to close at exec.
    const bool bMoved = aiPipe[1] == iDescriptor ? fcntl(iDescriptor, F_SETFD, 0) == 0
                                                 : dup2(aiPipe[1], iDescriptor) >= 0;
    if (!bMoved)
    {
      _exit(127);
    }
  };
  // rstrRead is held by reference and has to outlive the run. Both pipe ends are closed in here,
  // so the hooks serve one run only.
  cHooks.fWait = [aiPipe, &rstrRead](pid_t iPid)
  {
    // The test's copy of the run's end goes, so that reading ends with the run.
    close(aiPipe[1]);
    // The ten seconds count from the start of the wait and are not renewed by output, so a run
    // that is still writing then is ended too.
    const auto cDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;)
    {
      struct pollfd cPoll = {aiPipe[0], POLLIN, 0};
      if (std::chrono::steady_clock::now() > cDeadline)
      {
        // The wait after the loop is still needed to reap the killed child and get its status.
        kill(iPid, SIGKILL);
        break;
      }
      // The short timeout brings a silent run back to the deadline check ten times a second. A
      // closed pipe also wakes poll, and read then returns 0.
      if (poll(&cPoll, 1, 100) <= 0)
      {
        continue;
      }
      char          acBlock[4096];
      const ssize_t iRead = read(aiPipe[0], acBlock, sizeof(acBlock));
      if (iRead <= 0)
      {
        break;
      }
      rstrRead.append(acBlock, static_cast<size_t>(iRead));
    }
    close(aiPipe[0]);
    return waitForChild(iPid);
  };
  return cHooks;
}

RunResult runProgram(const std::string& strProgram, const std::vector<std::string>& astrArgs,
                     const TempFolder& rcFolder, const std::string& strStdoutPath,
                     const ChildLimit& rcLimit, const RunHooks& rcHooks)
{
  const std::string strOutPath = strStdoutPath.empty() ? rcFolder.file(".stdout") : strStdoutPath;
  const std::string strErrPath = rcFolder.file(".stderr");

  // A cross-compiled build starts the program through its emulator: the
  // words of DRAV_TEST_EMULATOR, separated by spaces, come first.
  std::vector<std::string> astrCommand;
#ifdef DRAV_TEST_EMULATOR
  std::istringstream cEmulator(DRAV_TEST_EMULATOR);
  for (std::string strWord; cEmulator >> strWord;)
  {
    astrCommand.push_back(strWord);
  }
#endif
  astrCommand.push_back(strProgram);
  astrCommand.insert(astrCommand.end(), astrArgs.begin(), astrArgs.end());
  // The pointers lead into the strings of astrCommand, so they are taken only once that vector is
  // complete: a later push_back could move the strings.
  std::vector<char*> apcArgv;
  for (const std::string& strArg : astrCommand)
  {
    apcArgv.push_back(const_cast<char*>(strArg.c_str()));
  }
  apcArgv.push_back(nullptr);

  const pid_t iPid = fork();
  if (iPid < 0)
  {
    throw std::runtime_error("fork failed");
  }
  if (iPid == 0)
  {
    // Both files are opened before chdir, so a relative strStdoutPath counts from the test's own
    // working folder.
    const int iOut = open(strOutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int iErr = open(strErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (iOut < 0 || iErr < 0 || dup2(iOut, 1) < 0 || dup2(iErr, 2) < 0 ||
        chdir(rcFolder.path().c_str()) != 0 || !lowerLimit(rcLimit))
    {
      // _exit, not exit: the child is a copy of the test and must not run its exit handlers or
      // flush its buffered output a second time.
      _exit(127);
    }
    if (rcHooks.fInChild)
    {
      rcHooks.fInChild();
    }
    // execv returns only when it fails, and it does not search PATH, so the first word has to be a
    // path.
    execv(apcArgv[0], apcArgv.data());
    _exit(127);
  }
  const int iStatus = rcHooks.fWait ? rcHooks.fWait(iPid) : waitForChild(iPid);

  // Only one of the two fields is set; the other keeps its default, -1 for the exit status or 0
  // for the signal.
  RunResult cResult;
  if (WIFEXITED(iStatus))
  {
    cResult.iExitStatus = WEXITSTATUS(iStatus);
  }
  else if (WIFSIGNALED(iStatus))
  {
    cResult.iSignal = WTERMSIG(iStatus);
  }
  cResult.strOut = strStdoutPath.empty() ? rcFolder.read(".stdout") : "";
  cResult.strErr = rcFolder.read(".stderr");
  return cResult;
}
namespace
{
// Why a limit of iResource (strLimit, "the address-space limit") lowered to
// ullBytes tells nothing here: "" where it does. strMemory names what a
// sanitizer or an emulator needs more of than the program.
std::string lowLimitUnusable(int iResource, const std::string& strLimit,
                             [[maybe_unused]] const std::string& strMemory,
                             unsigned long long                  ullBytes)
{
  struct rlimit cLimit;
  // A hard limit below ullBytes has to be caught here, because lowerLimit would quietly cut the
  // value to it and the run would get less than the test asked for.
  if (getrlimit(iResource, &cLimit) != 0 ||
      (cLimit.rlim_max != RLIM_INFINITY && cLimit.rlim_max < ullBytes))
  {
    return strLimit + " cannot be set to " + std::to_string(ullBytes) + " bytes here";
  }
#if defined(__SANITIZE_ADDRESS__)
  // GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature. That test is
  // nested, since a preprocessor that lacks __has_feature could not parse it within one condition.
  return "the address sanitizer reserves more " + strMemory + " than any lowered limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return "the address sanitizer reserves more " + strMemory + " than any lowered limit allows";
#endif
#endif
#ifdef DRAV_TEST_EMULATOR
  return "the emulator needs more " + strMemory + " than the program";
#endif
  return "";
}
} // namespace

std::string addressSpaceLimitUnusable(unsigned long long ullBytes)
{
  return lowLimitUnusable(RLIMIT_AS, "the address-space limit", "address space", ullBytes);
}

std::string dataLimitUnusable(unsigned long long ullBytes)
{
  return lowLimitUnusable(RLIMIT_DATA, "the data limit", "memory", ullBytes);
}

std::string preloadUnusable()
{
#ifdef DRAV_TEST_EMULATOR
  return "the emulator would try to load the preloaded library for itself";
#else
  return "";
#endif
}
