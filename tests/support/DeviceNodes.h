#ifndef DRAV_SUPPORT_DEVICENODES_H
#define DRAV_SUPPORT_DEVICENODES_H

#include <string>

// Device nodes of a test's own, made in its folder, in place of the
// machine's /dev/null and /dev/full: a slip in the code that writes a list
// must never be able to replace a device of the whole machine.

enum class DeviceNode
{
  NUL, ///< takes every write (the null device, 1:3)
  FULL ///< fails every write with ENOSPC (the full device, 1:7)
};

// Makes the node at strPath; "" when it is made, otherwise why not (only
// the superuser may make device nodes), for the test's skip message.
std::string makeDeviceNode(const std::string& strPath, DeviceNode eDevice);

// Whether strPath, not followed if it is a link, is that device still.
bool isDeviceNode(const std::string& strPath, DeviceNode eDevice);

#endif
