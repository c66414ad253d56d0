#include "FileIdentity.h"

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// As many hops as the system itself follows before it reports a loop.
const int MAX_LINK_HOPS = 40;

// The link's own text, or "" where it cannot be read whole.
std::string linkText(const std::string& rstrLink)
{
  char          acText[PATH_MAX];
  const ssize_t iLength = readlink(rstrLink.c_str(), acText, sizeof(acText));
  if (iLength <= 0 || iLength == static_cast<ssize_t>(sizeof(acText)))
  {
    return "";
  }
  return std::string(acText, static_cast<size_t>(iLength));
}

// The folders that list the process's own descriptors: the one /dev/fd
// leads to, and the same descriptors seen from the process's thread.
const char* const DESCRIPTOR_FOLDERS[] = {"/proc/self/fd", "/proc/thread-self/fd"};

bool isDescriptorFolder(const std::string& rstrFolder)
{
  struct stat cFolder;
  if (stat(rstrFolder.c_str(), &cFolder) != 0)
  {
    return false;
  }
  for (const char* pcOwn : DESCRIPTOR_FOLDERS)
  {
    struct stat cOwn;
    if (stat(pcOwn, &cOwn) == 0 && cOwn.st_dev == cFolder.st_dev && cOwn.st_ino == cFolder.st_ino)
    {
      return true;
    }
  }
  return false;
}

// A descriptor as the folder spells it: decimal digits, no leading zero;
// -1 for any other text.
int descriptorNumber(const std::string& rstrText)
{
  if (rstrText.empty() || rstrText.size() > 9 || (rstrText[0] == '0' && rstrText.size() > 1))
  {
    return -1;
  }
  int iNumber = 0;
  for (const char c : rstrText)
  {
    if (c < '0' || c > '9')
    {
      return -1;
    }
    iNumber = 10 * iNumber + (c - '0');
  }
  return iNumber;
}

// A file that exists, from its status; not an open stream.
FileIdentity existingFile(const struct stat& rcStat)
{
  const bool bRegular = S_ISREG(rcStat.st_mode);
  return FileIdentity{
      FileIdentity::EXISTING, rcStat.st_dev, rcStat.st_ino, bRegular, false, false, -1, ""};
}

// Standard output and error are the run's own output, whatever their mode
// (a terminal is open for reading too); any other descriptor is when it is
// open for writing only, as the end of a pipe the run writes into.
bool isOutputStream(int iDescriptor)
{
  const int iFlags = fcntl(iDescriptor, F_GETFL);
  return iDescriptor == STDOUT_FILENO || iDescriptor == STDERR_FILENO ||
         (iFlags >= 0 && (iFlags & O_ACCMODE) == O_WRONLY);
}

FileIdentity openStreamIdentity(int iDescriptor, const std::string& rstrName)
{
  struct stat cStat;
  if (fstat(iDescriptor, &cStat) != 0)
  {
    // Not open: nothing to compare, and writing reports why.
    return FileIdentity{FileIdentity::UNREACHABLE, 0, 0, false, true, false, iDescriptor, rstrName};
  }
  FileIdentity cIdentity = existingFile(cStat);
  cIdentity.m_bOpenStream = true;
  cIdentity.m_bOutputStream = isOutputStream(iDescriptor);
  cIdentity.m_iDescriptor = iDescriptor;
  return cIdentity;
}
} // namespace

std::string followLinks(const std::string& rstrName)
{
  std::string strName = rstrName;
  for (int iHop = 0; iHop < MAX_LINK_HOPS; iHop++)
  {
    struct stat cStat;
    if (descriptorNamed(strName) >= 0 || lstat(strName.c_str(), &cStat) != 0 ||
        !S_ISLNK(cStat.st_mode))
    {
      return strName;
    }
    const std::string strTarget = linkText(strName);
    if (strTarget.empty())
    {
      return strName;
    }
    // A relative target is relative to the folder that holds the link.
    strName = strTarget[0] == '/' ? strTarget : folderOf(strName) + "/" + strTarget;
  }
  return strName;
}

int descriptorNamed(const std::string& rstrName)
{
  const int iDescriptor = descriptorNumber(lastNameOf(rstrName));
  return iDescriptor >= 0 && isDescriptorFolder(folderOf(rstrName)) ? iDescriptor : -1;
}

std::string folderOf(const std::string& rstrName)
{
  const std::string::size_type uiSlash = rstrName.rfind('/');
  if (uiSlash == std::string::npos)
  {
    return ".";
  }
  return uiSlash == 0 ? "/" : rstrName.substr(0, uiSlash);
}

std::string lastNameOf(const std::string& rstrName)
{
  const std::string::size_type uiSlash = rstrName.rfind('/');
  return uiSlash == std::string::npos ? rstrName : rstrName.substr(uiSlash + 1);
}

FileIdentity identifyFile(const std::string& rstrName)
{
  const std::string strFinal = followLinks(rstrName);
  const int         iDescriptor = descriptorNamed(strFinal);
  if (iDescriptor >= 0)
  {
    return openStreamIdentity(iDescriptor, strFinal);
  }
  struct stat cStat;
  if (stat(strFinal.c_str(), &cStat) == 0)
  {
    return existingFile(cStat);
  }
  if (stat(folderOf(strFinal).c_str(), &cStat) == 0)
  {
    const std::string strLastName = lastNameOf(strFinal);
    return FileIdentity{FileIdentity::NEW, cStat.st_dev, cStat.st_ino, true, false, false, -1,
                        strLastName};
  }
  return FileIdentity{FileIdentity::UNREACHABLE, 0, 0, true, false, false, -1, strFinal};
}

FileIdentity identifyOpenStream(int iDescriptor)
{
  return openStreamIdentity(iDescriptor, "/proc/self/fd/" + std::to_string(iDescriptor));
}

bool isSameFile(const FileIdentity& rcA, const FileIdentity& rcB)
{
  if (rcA.m_eKind != rcB.m_eKind)
  {
    return false;
  }
  const bool bSameInode = rcA.m_uiDevice == rcB.m_uiDevice && rcA.m_uiInode == rcB.m_uiInode;
  switch (rcA.m_eKind)
  {
  case FileIdentity::EXISTING:
    return bSameInode;
  case FileIdentity::NEW:
    return bSameInode && rcA.m_strLastName == rcB.m_strLastName;
  default:
    return rcA.m_strLastName == rcB.m_strLastName;
  }
}
