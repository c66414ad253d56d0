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

// A signal's action as it was, in what the system keeps of it: the C
// library's sigset_t has room for 1,024 signals, and a struct sigaction
// for every signal would be three pages of a short run's memory.
static_assert(NSIG - 1 <= 64, "a saved mask holds a bit per signal");
struct SavedAction
{
  void (*m_pfHandler)(int);                        ///< without SA_SIGINFO
  void (*m_pfInfoHandler)(int, siginfo_t*, void*); ///< with SA_SIGINFO
  unsigned long long m_ullMask;                    ///< bit N-1 for signal N
  int                m_iFlags;
};
SavedAction g_acSaved[NSIG];
bool        g_abHandled[NSIG]; ///< the handler stands in for g_acSaved

SavedAction savedAction(const struct sigaction& rcAction)
{
  SavedAction cSaved = {};
  cSaved.m_iFlags = rcAction.sa_flags;
  if ((rcAction.sa_flags & SA_SIGINFO) != 0)
  {
    cSaved.m_pfInfoHandler = rcAction.sa_sigaction;
  }
  else
  {
    cSaved.m_pfHandler = rcAction.sa_handler;
  }
  // Most actions block no other signal: one test for them, not one a signal.
  if (sigisemptyset(&rcAction.sa_mask) == 0)
  {
    for (int iSignal = 1; iSignal < NSIG; iSignal++)
    {
      if (sigismember(&rcAction.sa_mask, iSignal) == 1)
      {
        cSaved.m_ullMask |= 1ULL << (iSignal - 1);
      }
    }
  }
  return cSaved;
}

struct sigaction actionOf(const SavedAction& rcSaved)
{
  struct sigaction cAction;
  memset(&cAction, 0, sizeof(cAction));
  cAction.sa_flags = rcSaved.m_iFlags;
  if ((rcSaved.m_iFlags & SA_SIGINFO) != 0)
  {
    cAction.sa_sigaction = rcSaved.m_pfInfoHandler;
  }
  else
  {
    cAction.sa_handler = rcSaved.m_pfHandler;
  }
  sigemptyset(&cAction.sa_mask);
  for (int iSignal = 1; iSignal < NSIG && rcSaved.m_ullMask >> (iSignal - 1) != 0; iSignal++)
  {
    if ((rcSaved.m_ullMask >> (iSignal - 1) & 1) != 0)
    {
      sigaddset(&cAction.sa_mask, iSignal);
    }
  }
  return cAction;
}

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
    struct sigaction cSaved;
    g_abHandled[iSignal] = false;
    if (!endsTheProcess(iSignal) || sigaction(iSignal, nullptr, &cSaved) != 0)
    {
      continue;
    }
    if ((cSaved.sa_flags & SA_SIGINFO) == 0 && cSaved.sa_handler == SIG_IGN)
    {
      continue;
    }
    g_acSaved[iSignal] = savedAction(cSaved);
    g_abHandled[iSignal] = sigaction(iSignal, &cAction, nullptr) == 0;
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
      const struct sigaction cSaved = actionOf(g_acSaved[iSignal]);
      sigaction(iSignal, &cSaved, nullptr);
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
