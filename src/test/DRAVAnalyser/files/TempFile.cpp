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
const int    CLEANUP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
const size_t CLEANUP_SIGNAL_NUM = sizeof(CLEANUP_SIGNALS) / sizeof(CLEANUP_SIGNALS[0]);

// What the handler reads: a static name, and whether the file under it is
// this run's. The signals are blocked while either changes, so that the
// handler never removes a name mkstemp tried and found taken by another.
char                  g_acName[PATH_MAX];
volatile sig_atomic_t g_bOwned = 0;
struct sigaction      g_acSaved[CLEANUP_SIGNAL_NUM];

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
  for (const int iSignal : CLEANUP_SIGNALS)
  {
    sigaddset(&cSignals, iSignal);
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

void installHandlers()
{
  struct sigaction cAction;
  memset(&cAction, 0, sizeof(cAction));
  cAction.sa_handler = removeAndEnd;
  cAction.sa_mask = cleanupSignals();
  cAction.sa_flags = SA_RESETHAND;
  for (size_t i = 0; i < CLEANUP_SIGNAL_NUM; i++)
  {
    sigaction(CLEANUP_SIGNALS[i], nullptr, &g_acSaved[i]);
    const bool bIgnored =
        (g_acSaved[i].sa_flags & SA_SIGINFO) == 0 && g_acSaved[i].sa_handler == SIG_IGN;
    if (!bIgnored)
    {
      sigaction(CLEANUP_SIGNALS[i], &cAction, nullptr);
    }
  }
}

// The file is no longer this run's to remove: the handlers are given back,
// then a signal that came meanwhile takes its course.
void release(const sigset_t& rcMask)
{
  g_bOwned = 0;
  for (size_t i = 0; i < CLEANUP_SIGNAL_NUM; i++)
  {
    sigaction(CLEANUP_SIGNALS[i], &g_acSaved[i], nullptr);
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
