#ifndef DRAV_HOSTILE_HOSTILECASE_H
#define DRAV_HOSTILE_HOSTILECASE_H

// A row of a table of hostile inputs, one table per program: what the user
// hands over, what the program prints and how it ends; and the run of a row
// in a folder of its own, with what every row checks of that folder.
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "DeviceNodes.h"
#include "Expectations.h"

enum Ending
{
  EXITS,       ///< with iStatus, in every build
  FAILED_CHECK ///< debug build: abort; release build: exit with iStatus
};

struct HostileCase
{
  const char*                            pcName;
  std::function<void(const TempFolder&)> fSetUp; ///< writes the case's files
  std::vector<std::string>               astrArgs;
  std::string strExpectedOut; ///< standard output; the analyser's after its banner
  std::string strExpectedErr; ///< standard error: samplediff's messages; the analyser's
                              ///< detail lines, before a debug build's assertion report
  Ending             eEnding;
  int                iStatus;
  std::string        strStdout = ""; ///< a file of the folder for standard output, not read back
  std::string        strFile = "";   ///< a file the run must leave, with strFileContent
  std::string        strFileContent = "";
  unsigned long long ullAddressSpace = 0; ///< the run's address-space limit in bytes, if any
  std::string        strStderr = ""; ///< a file of the folder for standard error, not read back
};

// The row's name, also in the test list that CTest reads.
void PrintTo(const HostileCase& rcCase, std::ostream* pcStream);

class Hostile : public testing::TestWithParam<HostileCase>
{
};

void nothing(const TempFolder&); ///< the set-up of a case without files

// The case's files, and a device node of its own named strNode in place of
// the machine's /dev/null or /dev/full, which no run may write.
std::function<void(const TempFolder&)>
withDevice(const std::function<void(const TempFolder&)>& fSetUp, const std::string& strNode,
           DeviceNode eDevice);

// How a table runs its program on a case, in the case's folder, standard
// output to strStdout ("" to read it back).
using CaseRun = RunResult (*)(const HostileCase& rcCase, const TempFolder& rcFolder,
                              const std::string& strStdout);

// Runs the case with pfRun in a folder of its own, and checks what every row
// checks of it afterwards: its device nodes and FIFOs are those still, and
// the file the case must leave holds its content. No result, and
// rstrSkipped says why, where the case cannot run here: its address-space
// limit cannot be set (pfLimitUnusable tells why), or its files cannot be had.
std::optional<RunResult> runCase(const HostileCase& rcCase,
                                 std::string (*pfLimitUnusable)(unsigned long long), CaseRun pfRun,
                                 std::string& rstrSkipped);

#endif
