/*
 * Builds the scenarios, expected messages and folder listings that tests of decision lists compare
 * against. The scenario functions return texts that writeScenario or writeWithList puts into a
 * folder, and the message functions rebuild what the program prints, some of them through
 * configDetail and configWarning. snapshot turns a folder into a map, so that two maps taken
 * around a run show what changed.
 */
#include "ListFixtures.h"

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>

const char* const LIST_ERROR = "\nCan't open output files\n";

std::string listDetail(const char* pcStep, int iLayer, const std::string& strList, int iErrno)
{
  return "DRAVAnalyser: cannot " + std::string(pcStep) + " the decision list of layer " +
         std::to_string(iLayer) + " \"" + strList + "\": " + strerror(iErrno) + "\n";
}

std::string listWarning(const char* pcStep, int iLayer, const std::string& strList, int iErrno)
{
  return configWarning(12 + 7 * iLayer,
                       "cannot " + std::string(pcStep) + " the decision list of layer " +
                           std::to_string(iLayer) + " \"" + strList + "\": " + strerror(iErrno));
}

std::string alsoIs(int iLayer, const std::string& strList, const std::string& strRole,
                   const std::string& strName)
{
  return "Decision list of layer " + std::to_string(iLayer) + " \"" + strList + "\" is also " +
         strRole + " \"" + strName + "\"\n";
}

std::string listRefused(int iLine, const std::string& strRole, const std::string& strName,
                        const char* pcEffect)
{
  return configDetail(iLine, "a decision list may not be " + strRole + " \"" + strName +
                                 "\": writing the list would " + pcEffect + " it");
}

Scenario threeLayersDroppingFrame0()
{
  // Two frames at input rate 2, so the base layer at rate 1 has a picture at frame 0 only. There
  // each upper layer costs 40 bits without prediction against 50 with it.
  return {"3",
          "2",
          "2",
          {layerFromPairs("1.0", "1", {{100, 100}}),
           layerFromPairs("1.0", "2", {{50, 40}, {10, 10}}),
           layerFromPairs("1.0", "2", {{50, 40}, {10, 10}})}};
}

Scenario everyPictureDropped(int iFrames)
{
  const std::vector<std::pair<long long, long long>> aPairs(static_cast<size_t>(iFrames), {10, 10});
  return Scenario{std::to_string(2),
                  std::to_string(iFrames),
                  "1",
                  {layerFromPairs("1.0", "1", aPairs), layerFromPairs("1.0", "1", aPairs)}};
}

// Anchor 20 bits a frame; with MA the same, without it 10 of them.
std::string everyPictureDroppedReport(int iFrames)
{
  return reportText(1, 20 * iFrames, "100.00", 20 * iFrames, "100.00", 10 * iFrames, "50.00");
}

std::string everyIndex(int iFrames)
{
  std::string strList;
  for (int i = 0; i < iFrames; i++)
  {
    strList += std::to_string(i) + "\n";
  }
  return strList;
}

void writeWithList(const TempFolder& rcFolder, const Scenario& rcScenario,
                   const std::string& strList)
{
  writeScenario(rcFolder, rcScenario);
  // cfg.txt is written a second time, because writeScenario has just named the list
  // l1_decisions.txt in it.
  rcFolder.write("cfg.txt", replaced(configText(rcScenario), decisionsName(1), strList));
}

namespace
{
std::string kindOf(const std::filesystem::directory_entry& rcEntry)
{
  struct stat cStat;
  if (lstat(rcEntry.path().c_str(), &cStat) != 0)
  {
    return "gone";
  }
  if (S_ISDIR(cStat.st_mode))
  {
    return "folder";
  }
  if (S_ISFIFO(cStat.st_mode))
  {
    return "fifo";
  }
  if (S_ISCHR(cStat.st_mode))
  {
    return "device " + std::to_string(major(cStat.st_rdev)) + ":" +
           std::to_string(minor(cStat.st_rdev));
  }
  return "other";
}
} // namespace

std::map<std::string, std::string> snapshot(const TempFolder& rcFolder)
{
  std::map<std::string, std::string> aEntries;
  for (const auto& rcEntry : std::filesystem::recursive_directory_iterator(rcFolder.path()))
  {
    const std::string strName = rcEntry.path().lexically_relative(rcFolder.path()).string();
    // Names are relative to the folder, so only the two streams at its top are skipped;
    // sub/.stdout would be kept.
    if (strName == ".stdout" || strName == ".stderr")
    {
      continue;
    }
    // Links have to be tested first: is_regular_file follows a link, so a link to a file would be
    // recorded as that file's content.
    if (rcEntry.is_symlink())
    {
      aEntries[strName] = "link to " + std::filesystem::read_symlink(rcEntry.path()).string();
    }
    else if (rcEntry.is_regular_file())
    {
      aEntries[strName] = "file " + rcFolder.read(strName);
    }
    else
    {
      // Nothing is opened for these kinds: reading a fifo that has no writer would block the test.
      aEntries[strName] = kindOf(rcEntry);
    }
  }
  return aEntries;
}
