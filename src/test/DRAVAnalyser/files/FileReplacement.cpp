#include "FileReplacement.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "FileIdentity.h"
#include "TempFile.h"

namespace
{
bool failed(WriteFailure& rcFailure, const char* pcStep)
{
  rcFailure = WriteFailure{pcStep, errno};
  return false;
}

// One write, repeated only for what a partial write left over. A write
// that takes nothing while bytes are left is a device that is full: asking
// again would never end.
bool writeAll(int iFile, const char* pcText, size_t uiSize)
{
  while (uiSize > 0)
  {
    const ssize_t iWritten = write(iFile, pcText, uiSize);
    if (iWritten < 0 && errno == EINTR)
    {
      continue;
    }
    if (iWritten <= 0)
    {
      errno = iWritten == 0 ? ENOSPC : errno;
      return false;
    }
    pcText += iWritten;
    uiSize -= static_cast<size_t>(iWritten);
  }
  return true;
}

mode_t newFileMode()
{
  const mode_t uiMask = umask(0);
  umask(uiMask);
  return 0666 & ~uiMask;
}

// A stream the process has open (standard output, a descriptor it was
// given) is written where it stands, after what it already holds, and
// left open: opening its name again would empty a file or fail on a pipe.
bool streamTakesWrites(int iDescriptor, WriteFailure& rcFailure)
{
  const int iFlags = fcntl(iDescriptor, F_GETFL);
  if (iFlags < 0)
  {
    return failed(rcFailure, "open");
  }
  if ((iFlags & O_ACCMODE) == O_RDONLY)
  {
    errno = EBADF;
    return failed(rcFailure, "open");
  }
  return true;
}

bool writeThrough(int iDescriptor, const char* pcText, size_t uiSize, WriteFailure& rcFailure)
{
  return streamTakesWrites(iDescriptor, rcFailure) &&
         (writeAll(iDescriptor, pcText, uiSize) || failed(rcFailure, "write"));
}

// A FIFO or a device has nothing to keep: it is written as a plain open would.
bool writeDirectly(const std::string& rstrName, const char* pcText, size_t uiSize,
                   WriteFailure& rcFailure)
{
  const int iFile = open(rstrName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (iFile < 0)
  {
    return failed(rcFailure, "open");
  }
  if (!writeAll(iFile, pcText, uiSize))
  {
    failed(rcFailure, "write");
    close(iFile);
    return false;
  }
  return close(iFile) == 0 || failed(rcFailure, "write");
}

// The owner and group of the file replaced, where the system lets them be
// given (the superuser, or a group of the runner's own); elsewhere the new
// list is the runner's, as any file it makes.
void keepOwner(int iFile, const struct stat& rcOld)
{
  if (fchown(iFile, rcOld.st_uid, rcOld.st_gid) != 0)
  {
    errno = 0; // no failure of the list
  }
}

// The new content in a new file of the target's folder, then renamed over
// the target (pcOld: the target's status, null when it does not exist);
// the new file goes again on every failure, and on a signal that ends the run.
bool writeBeside(const std::string& rstrTarget, const struct stat* pcOld, const char* pcText,
                 size_t uiSize, WriteFailure& rcFailure)
{
  const int iFile = createTempFile(folderOf(rstrTarget));
  if (iFile < 0)
  {
    return failed(rcFailure, "open");
  }
  if (pcOld != nullptr)
  {
    keepOwner(iFile, *pcOld);
  }
  const mode_t uiMode = pcOld != nullptr ? pcOld->st_mode & 07777 : newFileMode();
  bool         bDone = fchmod(iFile, uiMode) == 0 || failed(rcFailure, "open");
  if (bDone && !writeAll(iFile, pcText, uiSize))
  {
    bDone = failed(rcFailure, "write");
  }
  // A full disk may show only when the file is closed.
  if (close(iFile) != 0 && bDone)
  {
    bDone = failed(rcFailure, "write");
  }
  if (bDone && !moveTempFile(rstrTarget))
  {
    bDone = failed(rcFailure, "replace");
  }
  if (!bDone)
  {
    removeTempFile();
  }
  return bDone;
}

bool writeByKind(const std::string& rstrName, const char* pcText, size_t uiSize,
                 WriteFailure& rcFailure)
{
  const std::string strTarget = followLinks(rstrName);
  const int         iDescriptor = descriptorNamed(strTarget);
  if (iDescriptor >= 0)
  {
    return writeThrough(iDescriptor, pcText, uiSize, rcFailure);
  }
  struct stat cStat;
  if (stat(strTarget.c_str(), &cStat) != 0)
  {
    return errno == ENOENT ? writeBeside(strTarget, nullptr, pcText, uiSize, rcFailure)
                           : failed(rcFailure, "open");
  }
  if (!S_ISREG(cStat.st_mode))
  {
    return writeDirectly(rstrName, pcText, uiSize, rcFailure);
  }
  // A list that cannot be opened for writing stays refused, as a plain open
  // would refuse it, even where its folder would allow a replacement.
  if (faccessat(AT_FDCWD, strTarget.c_str(), W_OK, AT_EACCESS) != 0)
  {
    return failed(rcFailure, "open");
  }
  return writeBeside(strTarget, &cStat, pcText, uiSize, rcFailure);
}

// Whether a new file can be made in the folder, as writeBeside makes one.
bool folderTakesNewFile(const std::string& rstrFolder, WriteFailure& rcFailure)
{
  struct stat cStat;
  if (stat(rstrFolder.c_str(), &cStat) != 0)
  {
    return failed(rcFailure, "open");
  }
  if (!S_ISDIR(cStat.st_mode))
  {
    errno = ENOTDIR;
    return failed(rcFailure, "open");
  }
  return faccessat(AT_FDCWD, rstrFolder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ||
         failed(rcFailure, "open");
}

// A FIFO or a device, as writeDirectly opens it. The full device (1:7)
// fails every write, which its number tells; whether a FIFO has a reader,
// or another device room, shows only by opening or writing it.
bool deviceTakesWrites(const std::string& rstrName, const struct stat& rcStat,
                       WriteFailure& rcFailure)
{
  if (S_ISDIR(rcStat.st_mode))
  {
    errno = EISDIR;
    return failed(rcFailure, "open");
  }
  if (S_ISCHR(rcStat.st_mode) && major(rcStat.st_rdev) == 1 && minor(rcStat.st_rdev) == 7)
  {
    errno = ENOSPC;
    return failed(rcFailure, "write");
  }
  return faccessat(AT_FDCWD, rstrName.c_str(), W_OK, AT_EACCESS) == 0 || failed(rcFailure, "open");
}

// Past the file size limit (SIGXFSZ) or into a pipe whose reader has gone
// (SIGPIPE), a write must fail and be told, as on a full disk, instead of
// ending the process without a word or leaving the new file behind.
struct WriteSignals
{
  struct sigaction m_cFileSize;
  struct sigaction m_cPipe;
};

WriteSignals ignoreWriteSignals()
{
  struct sigaction cIgnore;
  memset(&cIgnore, 0, sizeof(cIgnore));
  cIgnore.sa_handler = SIG_IGN;
  WriteSignals cSaved;
  sigaction(SIGXFSZ, &cIgnore, &cSaved.m_cFileSize);
  sigaction(SIGPIPE, &cIgnore, &cSaved.m_cPipe);
  return cSaved;
}

void restoreWriteSignals(const WriteSignals& rcSaved)
{
  sigaction(SIGXFSZ, &rcSaved.m_cFileSize, nullptr);
  sigaction(SIGPIPE, &rcSaved.m_cPipe, nullptr);
}
} // namespace

bool writeWholeFile(const std::string& rstrName, const char* pcText, size_t uiSize,
                    WriteFailure& rcFailure)
{
  const WriteSignals cSaved = ignoreWriteSignals();
  const bool         bWritten = writeByKind(rstrName, pcText, uiSize, rcFailure);
  restoreWriteSignals(cSaved);
  return bWritten;
}

bool canWriteWholeFile(const std::string& rstrName, WriteFailure& rcFailure)
{
  // The cases of writeByKind, in its order.
  const std::string strTarget = followLinks(rstrName);
  const int         iDescriptor = descriptorNamed(strTarget);
  if (iDescriptor >= 0)
  {
    return streamTakesWrites(iDescriptor, rcFailure);
  }
  struct stat cStat;
  if (stat(strTarget.c_str(), &cStat) != 0)
  {
    return errno == ENOENT ? folderTakesNewFile(folderOf(strTarget), rcFailure)
                           : failed(rcFailure, "open");
  }
  if (!S_ISREG(cStat.st_mode))
  {
    return deviceTakesWrites(rstrName, cStat, rcFailure);
  }
  if (faccessat(AT_FDCWD, strTarget.c_str(), W_OK, AT_EACCESS) != 0)
  {
    return failed(rcFailure, "open");
  }
  return folderTakesNewFile(folderOf(strTarget), rcFailure);
}
