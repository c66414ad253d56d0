#include "Tracing.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The stop at a system call, as PTRACE_O_TRACESYSGOOD marks it.
const int SYSCALL_STOP = SIGTRAP | 0x80;

void* signalArgument(int iSignal)
{
  return reinterpret_cast<void*>(static_cast<intptr_t>(iSignal));
}

int traceUntil(pid_t iPid, const std::function<bool()>& fReady, int iSignal)
{
  // The first stop is the one at exec.
  int iStatus = waitForChild(iPid);
  if (WIFSTOPPED(iStatus))
  {
    ptrace(PTRACE_SETOPTIONS, iPid, nullptr,
           reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
  }
  while (WIFSTOPPED(iStatus))
  {
    const int iStop = WSTOPSIG(iStatus);
    if (iStop == SYSCALL_STOP && fReady())
    {
      // Pending while the child is stopped; delivered once it runs untraced.
      kill(iPid, iSignal);
      ptrace(PTRACE_DETACH, iPid, nullptr, nullptr);
      return waitForChild(iPid);
    }
    // A signal meant for the child is handed on; the stops of tracing are not.
    const int iDeliver = iStop == SYSCALL_STOP || iStop == SIGTRAP ? 0 : iStop;
    ptrace(PTRACE_SYSCALL, iPid, nullptr, signalArgument(iDeliver));
    iStatus = waitForChild(iPid);
  }
  return iStatus;
}
} // namespace

std::string tracingUnusable()
{
  const pid_t iPid = fork();
  if (iPid < 0)
  {
    return "fork failed";
  }
  if (iPid == 0)
  {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
    {
      _exit(errno);
    }
    raise(SIGSTOP);
    _exit(0);
  }
  const int iStatus = waitForChild(iPid);
  if (WIFSTOPPED(iStatus))
  {
    kill(iPid, SIGKILL);
    waitForChild(iPid);
    return "";
  }
  return "a test cannot trace its child here (ptrace: " +
         std::string(strerror(WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : 0)) + ")";
}

RunHooks signalWhen(const std::function<bool()>& fReady, int iSignal)
{
  RunHooks cHooks;
  cHooks.fInChild = []
  {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
    {
      _exit(127);
    }
  };
  cHooks.fWait = [fReady, iSignal](pid_t iPid) { return traceUntil(iPid, fReady, iSignal); };
  return cHooks;
}
