/*
 * Creates a character device node in a test's folder, proves that it can be opened, and later
 * tells whether the path still holds that same device.
 */
#include "DeviceNodes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{
dev_t numbersOf(DeviceNode eDevice)
{
  return makedev(1, eDevice == DeviceNode::NUL ? 3 : 7);
}
} // namespace

std::string makeDeviceNode(const std::string& strPath, DeviceNode eDevice)
{
  if (mknod(strPath.c_str(), S_IFCHR | 0666, numbersOf(eDevice)) != 0)
  {
    return "cannot make a device node of the test's own (" + std::string(strerror(errno)) +
           "): only the superuser may";
  }
  // A file system mounted nodev keeps the node but refuses to open it.
  const int iNode = open(strPath.c_str(), O_WRONLY | O_CLOEXEC);
  if (iNode < 0)
  {
    // Saved before unlink, which may overwrite errno.
    const std::string strReason = strerror(errno);
    // The unusable node is removed, so a skipped test leaves nothing behind.
    unlink(strPath.c_str());
    return "the test's folder does not let its own device node be opened (" + strReason + ")";
  }
  close(iNode);
  return "";
}

bool isDeviceNode(const std::string& strPath, DeviceNode eDevice)
{
  struct stat cStat;
  // Type and device numbers must both match; a regular file written over the node fails the first
  // check.
  return lstat(strPath.c_str(), &cStat) == 0 && S_ISCHR(cStat.st_mode) &&
         cStat.st_rdev == numbersOf(eDevice);
}
