/*
 * Reduces a file name to a value that tells whether two names reach the same file, even before
 * that file exists. Symbolic links are followed by hand first, because a dangling link still shows
 * where a new file would be created. The final name is then identified by its own inode, else by
 * its folder's inode and its last part, else by its text alone. Only identities of the same kind
 * can match.
 */
#include "FileIdentity.h"

#include <climits>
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
  // readlink does not report truncation, so a completely filled buffer may hold a cut text and
  // counts as unreadable.
  if (iLength <= 0 || iLength == static_cast<ssize_t>(sizeof(acText)))
  {
    return "";
  }
  return std::string(acText, static_cast<size_t>(iLength));
}
} // namespace

std::string followLinks(const std::string& rstrName)
{
  std::string strName = rstrName;
  for (int iHop = 0; iHop < MAX_LINK_HOPS; iHop++)
  {
    struct stat cStat;
    if (lstat(strName.c_str(), &cStat) != 0 || !S_ISLNK(cStat.st_mode))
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

std::string folderOf(const std::string& rstrName)
{
  const std::string::size_type uiSlash = rstrName.rfind('/');
  if (uiSlash == std::string::npos)
  {
    return ".";
  }
  // For "/list" the slash is at 0 and the cut would leave nothing, so the root is returned itself.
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
  struct stat       cStat;
  if (stat(strFinal.c_str(), &cStat) == 0)
  {
    return FileIdentity{FileIdentity::EXISTING, cStat.st_dev, cStat.st_ino, S_ISREG(cStat.st_mode),
                        ""};
  }
  // For a file still to be created, "out/a" and "./out/a" match: same folder inode, same last
  // name.
  if (stat(folderOf(strFinal).c_str(), &cStat) == 0)
  {
    return FileIdentity{FileIdentity::NEW, cStat.st_dev, cStat.st_ino, true, lastNameOf(strFinal)};
  }
  return FileIdentity{FileIdentity::UNREACHABLE, 0, 0, true, strFinal};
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
