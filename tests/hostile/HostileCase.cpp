/*
 * Runs one row of a hostile-input table in a temporary folder and checks what the program leaves
 * there. runCase first asks whether the address-space limit can be set, then writes the files,
 * notes the device nodes and FIFOs, starts the program through pfRun and compares the nodes again.
 * A set-up whose node is unusable throws CaseSkipped, which setUpCase turns into the reason that
 * runCase hands back in rstrSkipped.
 */
#include "HostileCase.h"

#include <map>

#include "ListFixtures.h"

namespace
{
// A case that cannot be set up here, and why.
struct CaseSkipped
{
  std::string strReason;
};

// Writes the case's files into the folder: "", or why that cannot be done here.
std::string setUpCase(const HostileCase& rcCase, const TempFolder& rcFolder)
{
  // Only CaseSkipped means a skip; other exceptions pass on to the caller.
  try
  {
    rcCase.fSetUp(rcFolder);
  }
  catch (const CaseSkipped& rcSkipped)
  {
    return rcSkipped.strReason;
  }
  return "";
}

// The device nodes and FIFOs of the folder, which a run writes through and
// must never replace.
std::map<std::string, std::string> nodesIn(const TempFolder& rcFolder)
{
  std::map<std::string, std::string> aNodes;
  for (const auto& rcEntry : snapshot(rcFolder))
  {
    if (rcEntry.second.rfind("device ", 0) == 0 || rcEntry.second == "fifo")
    {
      aNodes.insert(rcEntry);
    }
  }
  return aNodes;
}
} // namespace

void PrintTo(const HostileCase& rcCase, std::ostream* pcStream)
{
  *pcStream << rcCase.pcName;
}

void nothing(const TempFolder&) {}

std::function<void(const TempFolder&)>
withDevice(const std::function<void(const TempFolder&)>& fSetUp, const std::string& strNode,
           DeviceNode eDevice)
{
  // Captured by copy, because the returned function outlives the arguments.
  return [=](const TempFolder& rcFolder)
  {
    fSetUp(rcFolder);
    const std::string strUnusable = makeDeviceNode(rcFolder.file(strNode), eDevice);
    if (!strUnusable.empty())
    {
      throw CaseSkipped{strUnusable};
    }
  };
}

std::optional<RunResult> runCase(const HostileCase& rcCase,
                                 std::string (*pfLimitUnusable)(unsigned long long), CaseRun pfRun,
                                 std::string& rstrSkipped)
{
  rstrSkipped = rcCase.ullAddressSpace == 0 ? "" : pfLimitUnusable(rcCase.ullAddressSpace);
  if (!rstrSkipped.empty())
  {
    return std::nullopt;
  }
  TempFolder cFolder;
  rstrSkipped = setUpCase(rcCase, cFolder);
  if (!rstrSkipped.empty())
  {
    return std::nullopt;
  }
  // Taken after the set-up and before the run, so the later comparison notices a node that
  // vanished, changed kind or was added.
  const std::map<std::string, std::string> aNodesBefore = nodesIn(cFolder);
  const RunResult                          cResult =
      pfRun(rcCase, cFolder, rcCase.strStdout.empty() ? "" : cFolder.file(rcCase.strStdout));
  EXPECT_EQ(nodesIn(cFolder), aNodesBefore)
      << "every device node and FIFO of the case is one still";
  if (!rcCase.strFile.empty())
  {
    EXPECT_EQ(cFolder.read(rcCase.strFile), rcCase.strFileContent);
  }
  return cResult;
}
