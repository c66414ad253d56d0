#ifndef DRAV_FILES_FILEIDENTITY_H
#define DRAV_FILES_FILEIDENTITY_H

#include <string>
#include <sys/types.h>

// Names of files as the system resolves them: two different names can be
// one file (./a.txt, a.txt, a symbolic link to it, a hard link).

// The name a chain of symbolic links ends in (a relative link text counts
// from the link's own folder); the name itself when it is no link, or where
// an unreadable link or too many hops break the chain off (opening the name
// then reports why). The chain stops at an entry of the process's own
// descriptor folder: the text of such a link ("pipe:[N]", a file's name)
// is no name to open again.
std::string followLinks(const std::string& rstrName);

// The descriptor that a name in the process's own descriptor folder stands
// for (/proc/self/fd/N, /dev/fd/N, the end of /dev/stdout's links), -1 for
// any other name. The folder is told by its device and inode, so every
// spelling of it counts.
int descriptorNamed(const std::string& rstrName);

std::string folderOf(const std::string& rstrName);   ///< "." for a bare name, "/" for "/x"
std::string lastNameOf(const std::string& rstrName); ///< what follows the last '/'

// What a name refers to, after its links: a file that exists (or what an
// open descriptor of the process leads to), a name not taken yet in a
// folder that exists, or, where not even the folder can be reached, the
// name's text.
struct FileIdentity
{
  enum Kind
  {
    EXISTING,   ///< m_uiDevice and m_uiInode of the file
    NEW,        ///< m_uiDevice and m_uiInode of the folder, and m_strLastName
    UNREACHABLE ///< m_strLastName holds the whole name
  };
  Kind  m_eKind;
  dev_t m_uiDevice;
  ino_t m_uiInode;
  bool  m_bHoldsData;  ///< a regular file or a name not taken yet, not a FIFO or a device
  bool  m_bOpenStream; ///< an open descriptor of the process, written in place
  /// An open stream the process writes: standard output or error, or one open for writing only.
  bool        m_bOutputStream;
  int         m_iDescriptor; ///< the open stream's descriptor; -1 for any other name
  std::string m_strLastName; ///< NEW: the last name component; UNREACHABLE: the whole name
};

FileIdentity identifyFile(const std::string& rstrName);
/// What an open descriptor of the process leads to, as identifyFile tells a name of it.
FileIdentity identifyOpenStream(int iDescriptor);
bool         isSameFile(const FileIdentity& rcA, const FileIdentity& rcB);

#endif
