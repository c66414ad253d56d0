#include "TempFile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{
// Every signal whose default action ends the process and that a handler may
// catch: not SIGKILL or SIGSTOP, nor those that are ignored or stop the run
// by default.
bool endsTheProcess(int iSignal)
{
  switch (iSignal)
  {
  case SIGKILL:
  case SIGSTOP:
  case SIGCHLD:
  case SIGCONT:
  case SIGURG:
  case SIGWINCH:
  case SIGTSTP:
  case SIGTTIN:
  case SIGTTOU:
    return false;
  default:
    return true;
  }
}

// What the handler reads: a static name, and whether the file under it is
// this run's. The signals are blocked while either changes, so that the
// handler never removes a name mkstemp tried and found taken by another.
char                  g_acName[PATH_MAX];
volatile sig_atomic_t g_bOwned = 0;
struct sigaction      g_acSaved[NSIG];
bool                  g_abHandled[NSIG]; ///< the handler stands in for g_acSaved

void removeAndEnd(int iSignal)
{
  if (g_bOwned)
  {
    unlink(g_acName);
  }
  // The handler was reset to the default action on entry: the signal ends
  // the process once the handler returns.
  raise(iSignal);
}

sigset_t cleanupSignals()
{
  sigset_t cSignals;
  sigemptyset(&cSignals);
  for (int iSignal = 1; iSignal < NSIG; iSignal++)
  {
    if (endsTheProcess(iSignal))
    {
      sigaddset(&cSignals, iSignal);
    }
  }
  return cSignals;
}

sigset_t blockCleanupSignals()
{
  const sigset_t cSignals = cleanupSignals();
  sigset_t       cOld;
  sigprocmask(SIG_BLOCK, &cSignals, &cOld);
  return cOld;
}

// A signal that the C library keeps for itself (the threads' own) refuses
// a handler and is left as it is.
void installHandlers()
{
  struct sigaction cAction;
  memset(&cAction, 0, sizeof(cAction));
  cAction.sa_handler = removeAndEnd;
  cAction.sa_mask = cleanupSignals();
  cAction.sa_flags = SA_RESETHAND;
  for (int iSignal = 1; iSignal < NSIG; iSignal++)
  {
    g_abHandled[iSignal] = false;
    if (!endsTheProcess(iSignal) || sigaction(iSignal, nullptr, &g_acSaved[iSignal]) != 0)
    {
      continue;
    }
    const bool bIgnored =
        (g_acSaved[iSignal].sa_flags & SA_SIGINFO) == 0 && g_acSaved[iSignal].sa_handler == SIG_IGN;
    g_abHandled[iSignal] = !bIgnored && sigaction(iSignal, &cAction, nullptr) == 0;
  }
}

// The file is no longer this run's to remove: the handlers are given back,
// then a signal that came meanwhile takes its course.
void release(const sigset_t& rcMask)
{
  g_bOwned = 0;
  for (int iSignal = 1; iSignal < NSIG; iSignal++)
  {
    if (g_abHandled[iSignal])
    {
      sigaction(iSignal, &g_acSaved[iSignal], nullptr);
      g_abHandled[iSignal] = false;
    }
  }
  sigprocmask(SIG_SETMASK, &rcMask, nullptr);
}
} // namespace

int createTempFile(const std::string& rstrFolder)
{
  const std::string strTemplate = rstrFolder + "/.DRAVAnalyser-XXXXXX";
  if (strTemplate.size() >= sizeof(g_acName))
  {
    errno = ENAMETOOLONG;
    return -1;
  }
  installHandlers();
  const sigset_t cMask = blockCleanupSignals();
  memcpy(g_acName, strTemplate.c_str(), strTemplate.size() + 1);
  const int iFile = mkstemp(g_acName);
  const int iErrno = errno;
  if (iFile < 0)
  {
    release(cMask);
  }
  else
  {
    g_bOwned = 1;
    sigprocmask(SIG_SETMASK, &cMask, nullptr);
  }
  errno = iErrno;
  return iFile;
}

bool moveTempFile(const std::string& rstrTarget)
{
  const sigset_t cMask = blockCleanupSignals();
  const bool     bMoved = rename(g_acName, rstrTarget.c_str()) == 0;
  const int      iErrno = errno;
  if (bMoved)
  {
    release(cMask);
  }
  else
  {
    sigprocmask(SIG_SETMASK, &cMask, nullptr);
  }
  errno = iErrno;
  return bMoved;
}

void removeTempFile()
{
  const int      iErrno = errno;
  const sigset_t cMask = blockCleanupSignals();
  unlink(g_acName);
  release(cMask);
  errno = iErrno;
}
