/*
 * Collects a run's outputs in hidden temporary files beside their targets and renames them into
 * place at the end. The calls go create, init, writes through getFile, commit, then destroy, which
 * is needed after a failure too, since it removes what was not moved and gives the signals back.
 * The temporary paths live in file-wide arrays shared with the signal handler, so one object can
 * be in use at a time.
 */
#include "OutputFiles.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "AnalyserLibrary.h"

namespace
{
// The new files not yet moved, for the signal handler: plain arrays, as a
// handler may touch nothing else.
const int              MAX_OUTPUTS = 8;
char                   g_aacTemp[MAX_OUTPUTS][4096];
volatile sig_atomic_t  g_iTemps = 0;
const int              g_aiSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Restoring the default action and raising the signal again lets the process end by that signal,
// so its parent sees the true cause. A path already emptied by commit makes unlink fail
// harmlessly.
void removeTempsAndRaise(int iSignal)
{
  for (int i = 0; i < g_iTemps; i++)
  {
    unlink(g_aacTemp[i]);
  }
  signal(iSignal, SIG_DFL);
  raise(iSignal);
}

void catchSignals(bool bCatch)
{
  for (int iSignal : g_aiSignals)
  {
    struct sigaction cOld;
    sigaction(iSignal, nullptr, &cOld);
    if (cOld.sa_handler == SIG_IGN)
    {
      continue; // a signal the run was started ignoring stays ignored
    }
    struct sigaction cNew;
    memset(&cNew, 0, sizeof(cNew));
    cNew.sa_handler = bCatch ? removeTempsAndRaise : SIG_DFL;
    sigaction(iSignal, &cNew, nullptr);
  }
}

// The folder part: "out/a.ivf" gives "out", "/a.ivf" gives "/", and "a.ivf" gives ".".
std::string folderOf(const std::string& strName)
{
  const size_t uiSlash = strName.rfind('/');
  return uiSlash == std::string::npos ? "." : uiSlash == 0 ? "/" : strName.substr(0, uiSlash);
}
} // namespace

ErrVal OutputFiles::create(OutputFiles*& rpcFiles)
{
  rpcFiles = new OutputFiles;
  return Err::m_nOK;
}

ErrVal OutputFiles::init(const std::vector<std::string>& rastrNames)
{
  // The mask can only be read by setting it, so it is put back at once.
  const mode_t uiMask = umask(0);
  umask(uiMask);
  catchSignals(true);
  for (const std::string& rstrName : rastrNames)
  {
    // In the target's own folder, because rename cannot cross file systems.
    const std::string strTemp = folderOf(rstrName) + "/.DRAVEncodeVP9-XXXXXX";
    if (static_cast<int>(m_apFile.size()) == MAX_OUTPUTS || strTemp.size() >= sizeof(g_aacTemp[0]))
    {
      reportDetail("output %s: its name is too long", quotedText(rstrName).c_str());
      return Err::m_nERR;
    }
    char* pcTemp = g_aacTemp[g_iTemps];
    memcpy(pcTemp, strTemp.c_str(), strTemp.size() + 1);
    const int iFd = mkstemp(pcTemp);
    if (iFd < 0)
    {
      reportDetail("output %s: cannot create a new file in %s: %s", quotedText(rstrName).c_str(),
                   quotedText(folderOf(rstrName)).c_str(), strerror(errno));
      return Err::m_nERR;
    }
    // Counted only after mkstemp has filled in the name, so the handler never takes up a half-made
    // path.
    g_iTemps = g_iTemps + 1;
    m_astrName.push_back(rstrName);
    m_apFile.push_back(fdopen(iFd, "wb"));
    // The permissions a plain open gives a new file.
    if (m_apFile.back() == nullptr || fchmod(iFd, 0666 & ~uiMask) != 0)
    {
      reportDetail("output %s: cannot open its new file: %s", quotedText(rstrName).c_str(),
                   strerror(errno));
      return Err::m_nERR;
    }
  }
  return Err::m_nOK;
}

ErrVal OutputFiles::commit()
{
  for (size_t ui = 0; ui < m_apFile.size(); ui++)
  {
    FILE* const pFile = m_apFile[ui];
    // Cleared before fclose, so that xRemoveAll cannot close the same file twice.
    m_apFile[ui] = nullptr;
    const bool bWritten = fflush(pFile) == 0 && !ferror(pFile);
    // Saved because fclose may overwrite the errno of a failed flush.
    const int  iErrno = errno;
    if (fclose(pFile) != 0 || !bWritten)
    {
      reportDetail("output %s: cannot write: %s", quotedText(m_astrName[ui]).c_str(),
                   strerror(bWritten ? errno : iErrno));
      return Err::m_nERR;
    }
  }
  // No name is touched until every file has been flushed and closed without error.
  for (size_t ui = 0; ui < m_astrName.size(); ui++)
  {
    if (rename(g_aacTemp[ui], m_astrName[ui].c_str()) != 0)
    {
      reportDetail("output %s: cannot replace it: %s", quotedText(m_astrName[ui]).c_str(),
                   strerror(errno));
      return Err::m_nERR;
    }
    g_aacTemp[ui][0] = '\0'; // moved: nothing left to remove
  }
  return Err::m_nOK;
}

void OutputFiles::xRemoveAll()
{
  catchSignals(false);
  for (FILE* pFile : m_apFile)
  {
    if (pFile != nullptr)
    {
      fclose(pFile);
    }
  }
  for (int i = 0; i < g_iTemps; i++)
  {
    if (g_aacTemp[i][0] != '\0')
    {
      unlink(g_aacTemp[i]);
    }
  }
  g_iTemps = 0;
}

ErrVal OutputFiles::destroy()
{
  xRemoveAll();
  delete this;
  return Err::m_nOK;
}
