// Decision list files as the run leaves them: a new list replaces the earlier
// one only once it is complete, a link keeps pointing where it did, a FIFO or
// a device is written directly (a FIFO whose reader leaves ends the run as a
// full disk would), a failed run leaves every file as it was, a list that
// cannot be written ends the run with 248 after the lists before it, and an
// empty list is written all the same.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <map>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DeviceNodes.h"
#include "Expectations.h"
#include "ListFixtures.h"

namespace
{
mode_t modeOf(const std::string& strPath)
{
  struct stat cStat;
  return stat(strPath.c_str(), &cStat) == 0 ? cStat.st_mode & 07777 : 0;
}

void makeLink(const TempFolder& rcFolder, const std::string& strText, const std::string& strLink)
{
  if (symlink(strText.c_str(), rcFolder.file(strLink).c_str()) != 0)
  {
    throw std::runtime_error("cannot link " + strLink);
  }
}

void writeWithMode(const TempFolder& rcFolder, const std::string& strName,
                   const std::string& strContent, mode_t uiMode)
{
  rcFolder.write(strName, strContent);
  if (chmod(rcFolder.file(strName).c_str(), uiMode) != 0)
  {
    throw std::runtime_error("cannot set the mode of " + strName);
  }
}

// The configuration of threeLayersDroppingFrame0() with layer 2's list named
// strListOfLayer2.
std::string configWithList(const std::string& strListOfLayer2)
{
  std::string strConfig = configText(threeLayersDroppingFrame0());
  strConfig.replace(strConfig.find(decisionsName(2)), decisionsName(2).size(), strListOfLayer2);
  return strConfig;
}

// The user that runs the program where the test runs as the superuser.
const uid_t ORDINARY_USER = 65534;
const gid_t ORDINARY_GROUP = 65534;

bool runsAsSuperuser()
{
  return geteuid() == 0;
}

// Why the ordinary user cannot reach the tests' folders or the program ("" where it can): a
// folder that holds them which others may not search, as a build in a private folder has.
std::string unreachableByOrdinaryUser()
{
  if (!runsAsSuperuser())
  {
    return "";
  }
  const std::filesystem::path cProgram = std::filesystem::absolute(analyserProgram());
  for (const std::filesystem::path& rcBelow :
       {std::filesystem::temp_directory_path() / "x", cProgram})
  {
    for (std::filesystem::path cAbove = rcBelow.parent_path(); cAbove != cAbove.parent_path();
         cAbove = cAbove.parent_path())
    {
      struct stat cStat;
      if (stat(cAbove.c_str(), &cStat) != 0 || (cStat.st_mode & S_IXOTH) == 0)
      {
        return "user " + std::to_string(ORDINARY_USER) + " cannot search " + cAbove.string() +
               ", above " + (rcBelow == cProgram ? "the program" : "the test's folder");
      }
    }
  }
  return "";
}

// The folder and all it holds, the links themselves included, become the
// ordinary user's, where the test runs as the superuser.
void giveToOrdinaryUser(const TempFolder& rcFolder)
{
  if (!runsAsSuperuser())
  {
    return;
  }
  bool bGiven = lchown(rcFolder.path().c_str(), ORDINARY_USER, ORDINARY_GROUP) == 0;
  for (const auto& rcEntry : std::filesystem::recursive_directory_iterator(rcFolder.path()))
  {
    bGiven = lchown(rcEntry.path().c_str(), ORDINARY_USER, ORDINARY_GROUP) == 0 && bGiven;
  }
  if (!bGiven)
  {
    throw std::runtime_error("cannot give " + rcFolder.path() + " to the ordinary user");
  }
}

// The program as the ordinary user, where the test runs as the superuser.
RunHooks asOrdinaryUser()
{
  RunHooks cHooks;
  if (runsAsSuperuser())
  {
    cHooks.fInChild = []
    {
      if (setgroups(0, nullptr) != 0 || setgid(ORDINARY_GROUP) != 0 || setuid(ORDINARY_USER) != 0)
      {
        _exit(127);
      }
    };
  }
  return cHooks;
}

// Sets the process's umask for its scope; the analyser inherits it.
class Umask
{
public:
  explicit Umask(mode_t uiMask) : m_uiSaved(umask(uiMask)) {}
  ~Umask() { umask(m_uiSaved); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

private:
  mode_t m_uiSaved;
};

TEST(DecisionList, ReplacesTheEarlierListWhereverItsNameLeads)
{
  const struct
  {
    const char*                            pcName;
    std::function<void(const TempFolder&)> fSetUp;    ///< what is there before the run
    std::string                            strList;   ///< layer 1's list as configured
    std::string                            strTarget; ///< the file that gets the new list
    mode_t                                 uiMode;    ///< its permissions afterwards
  } acCases[] = {
      {"a new list: the mode of a plain open under umask 027", [](const TempFolder&) {}, "l1.txt",
       "l1.txt", 0640},
      {"an earlier list keeps its mode",
       [](const TempFolder& rcFolder) { writeWithMode(rcFolder, "l1.txt", "4\n8\n", 0604); },
       "l1.txt", "l1.txt", 0604},
      {"a link to a list in another folder",
       [](const TempFolder& rcFolder)
       {
         makeFolder(rcFolder.file("lists"));
         writeWithMode(rcFolder, "lists/old.txt", "4\n8\n", 0600);
         makeLink(rcFolder, "lists/old.txt", "l1.txt");
       },
       "l1.txt", "lists/old.txt", 0600},
      {"a link whose text is relative to its own folder",
       [](const TempFolder& rcFolder)
       {
         makeFolder(rcFolder.file("lists"));
         rcFolder.write("lists/old.txt", "4\n8\n");
         makeLink(rcFolder, "old.txt", "lists/l1.txt");
       },
       "lists/l1.txt", "lists/old.txt", 0640},
      {"a link to a name not taken yet",
       [](const TempFolder& rcFolder)
       {
         makeFolder(rcFolder.file("lists"));
         makeLink(rcFolder, "lists/new.txt", "l1.txt");
       },
       "l1.txt", "lists/new.txt", 0640},
      {"a chain of two links",
       [](const TempFolder& rcFolder)
       {
         rcFolder.write("old.txt", "4\n8\n");
         makeLink(rcFolder, "old.txt", "middle.txt");
         makeLink(rcFolder, "middle.txt", "l1.txt");
       },
       "l1.txt", "old.txt", 0640},
  };
  const Umask cMask(027);
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    TempFolder cFolder;
    rcCase.fSetUp(cFolder);
    writeWithList(cFolder, twoLayerScenario(), rcCase.strList);
    std::map<std::string, std::string> aExpected = snapshot(cFolder);
    aExpected[rcCase.strTarget] = "file 0\n"; // the scenario's list: frame 0

    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
    expectExit(cResult, 0);
    EXPECT_EQ(snapshot(cFolder), aExpected) << "links kept, no stray file, the target replaced";
    EXPECT_EQ(modeOf(cFolder.file(rcCase.strTarget)), rcCase.uiMode);
  }
}

TEST(DecisionList, EveryLineOfALongListInOneFile)
{
  // Indices of one to four digits.
  TempFolder cFolder;
  writeScenario(cFolder, everyPictureDropped(2000));
  const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
  expectExit(cResult, 0);
  EXPECT_EQ(cResult.strOut, BANNER + everyPictureDroppedReport(2000));
  EXPECT_EQ(cFolder.read(decisionsName(1)), everyIndex(2000));
}

TEST(DecisionList, FifoIsWrittenDirectlyAndStaysAFifo)
{
  TempFolder cFolder;
  writeWithList(cFolder, twoLayerScenario(), "l1.fifo");
  ASSERT_EQ(mkfifo(cFolder.file("l1.fifo").c_str(), 0600), 0);
  // A reader that is there before the run, so that its open does not wait;
  // the pipe holds the short list until it is read.
  const int iReader = open(cFolder.file("l1.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(iReader, 0);
  const std::map<std::string, std::string> aBefore = snapshot(cFolder);

  const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
  char            acRead[64];
  const ssize_t   iRead = read(iReader, acRead, sizeof(acRead));
  close(iReader);
  expectExit(cResult, 0);
  EXPECT_EQ(std::string(acRead, iRead > 0 ? static_cast<size_t>(iRead) : 0), "0\n");
  EXPECT_EQ(snapshot(cFolder), aBefore) << "still a FIFO, no stray file";
}

TEST(DecisionList, FifoWhoseReaderLeavesEndsTheRunAsAFullDiskWould)
{
  // A list longer than the pipe holds, so that its write waits for the
  // reader; the reader closes its end instead of reading.
  TempFolder cFolder;
  writeWithList(cFolder, everyPictureDropped(20000), "l1.fifo");
  ASSERT_EQ(mkfifo(cFolder.file("l1.fifo").c_str(), 0600), 0);
  const int iReader = open(cFolder.file("l1.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(iReader, 0);
  // A page, where the pipe's size may be set; 64 KiB is the size otherwise.
  fcntl(iReader, F_SETPIPE_SZ, 4096);
  const int iPipeSize = fcntl(iReader, F_GETPIPE_SZ);
  ASSERT_GT(everyIndex(20000).size(), iPipeSize > 0 ? static_cast<size_t>(iPipeSize) : 65536u);
  const std::map<std::string, std::string> aBefore = snapshot(cFolder);

  RunHooks cHooks;
  cHooks.fWait = [iReader](pid_t iPid)
  {
    // Bytes in the pipe: the run has opened the FIFO and is writing. A run
    // that never gets there is ended, so that it fails the test and does not
    // wait for a reader for ever.
    struct pollfd cPoll = {iReader, POLLIN, 0};
    if (poll(&cPoll, 1, 60000) != 1)
    {
      kill(iPid, SIGKILL);
    }
    close(iReader);
    return waitForChild(iPid);
  };
  const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"}, "", ChildLimit{}, cHooks);
  EXPECT_EQ(cResult.strOut, BANNER + everyPictureDroppedReport(20000) + LIST_ERROR);
  expectExit(cResult, 248, listDetail("write", 1, "l1.fifo", EPIPE));
  EXPECT_EQ(snapshot(cFolder), aBefore) << "still a FIFO, no stray file";
}

// A list of 8,890 bytes against a file size limit of 4 KiB, which the
// report and the detail line, in their own files, stay below.
TEST(DecisionList, WriteBeyondTheFileSizeLimitLeavesEveryFileAsItWas)
{
  const struct
  {
    const char*                            pcName;
    std::function<void(const TempFolder&)> fSetUp;
    std::string                            strList;
  } acCases[] = {
      {"an earlier list", [](const TempFolder& rcFolder) { rcFolder.write("l1.txt", "4\n8\n"); },
       "l1.txt"},
      {"no earlier list", [](const TempFolder&) {}, "l1.txt"},
      {"a link to an earlier list in another folder",
       [](const TempFolder& rcFolder)
       {
         makeFolder(rcFolder.file("lists"));
         rcFolder.write("lists/old.txt", "4\n8\n");
         makeLink(rcFolder, "lists/old.txt", "l1.txt");
       },
       "l1.txt"},
  };
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    TempFolder cFolder;
    rcCase.fSetUp(cFolder);
    writeWithList(cFolder, everyPictureDropped(2000), rcCase.strList);
    const std::map<std::string, std::string> aBefore = snapshot(cFolder);

    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"}, "", ChildLimit{RLIMIT_FSIZE, 4096});
    EXPECT_EQ(cResult.strOut, BANNER + everyPictureDroppedReport(2000) + LIST_ERROR);
    expectExit(cResult, 248, listDetail("write", 1, rcCase.strList, EFBIG));
    EXPECT_EQ(snapshot(cFolder), aBefore) << "the earlier list byte for byte, no stray file";
  }
}

// The superuser may write anything; these refusals are an ordinary user's,
// so a test run as the superuser gives the folder to another user and runs
// the program as that user.
TEST(DecisionList, ListThatCannotBeReplacedIsLeftAsItWas)
{
  const struct
  {
    const char*                            pcName;
    std::function<void(const TempFolder&)> fSetUp;
    std::string                            strList;
  } acCases[] = {
      {"a read-only list in a writable folder",
       [](const TempFolder& rcFolder) { writeWithMode(rcFolder, "l1.txt", "4\n8\n", 0444); },
       "l1.txt"},
      {"a writable list in a folder that takes no new file",
       [](const TempFolder& rcFolder)
       {
         makeFolder(rcFolder.file("lists"));
         writeWithMode(rcFolder, "lists/l1.txt", "4\n8\n", 0644);
         if (chmod(rcFolder.file("lists").c_str(), 0555) != 0)
         {
           throw std::runtime_error("cannot make lists read-only");
         }
       },
       "lists/l1.txt"},
  };
  const std::string strUnreachable = unreachableByOrdinaryUser();
  if (!strUnreachable.empty())
  {
    GTEST_SKIP() << strUnreachable;
  }
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    TempFolder cFolder;
    rcCase.fSetUp(cFolder);
    writeWithList(cFolder, twoLayerScenario(), rcCase.strList);
    const std::map<std::string, std::string> aBefore = snapshot(cFolder);
    giveToOrdinaryUser(cFolder);

    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"}, "", ChildLimit{}, asOrdinaryUser());
    EXPECT_EQ(cResult.strOut, BANNER + twoLayerReport() + LIST_ERROR);
    expectExit(cResult, 248,
               listWarning("open", 1, rcCase.strList, EACCES) +
                   listDetail("open", 1, rcCase.strList, EACCES));
    EXPECT_EQ(snapshot(cFolder), aBefore);
    chmod(cFolder.file("lists").c_str(), 0755); // so that the folder can be removed
  }
}

TEST(DecisionList, EarlierListOfAnotherUserKeepsItsOwnerAndGroup)
{
  if (geteuid() != 0)
  {
    GTEST_SKIP() << "only the superuser can give a file to another user";
  }
  TempFolder cFolder;
  writeWithList(cFolder, twoLayerScenario(), "l1.txt");
  cFolder.write("l1.txt", "4\n8\n");
  ASSERT_EQ(chown(cFolder.file("l1.txt").c_str(), 65534, 65534), 0);

  expectExit(runAnalyser(cFolder, {"cfg.txt"}), 0);
  struct stat cStat;
  ASSERT_EQ(stat(cFolder.file("l1.txt").c_str(), &cStat), 0);
  EXPECT_EQ(cStat.st_uid, 65534u);
  EXPECT_EQ(cStat.st_gid, 65534u);
  EXPECT_EQ(cFolder.read("l1.txt"), "0\n");
}

TEST(DecisionList, ShippedExampleIsNotRefused)
{
  TempFolder cFolder;
  std::filesystem::copy(DRAV_EXAMPLES_DIR, cFolder.path(),
                        std::filesystem::copy_options::recursive);
  const RunResult cResult = runAnalyser(cFolder, {"three_layers.cfg"});
  expectExit(cResult, 0);
  EXPECT_TRUE(cFolder.exists("l1_decisions.txt"));
  EXPECT_TRUE(cFolder.exists("l2_decisions.txt"));
  EXPECT_FALSE(cFolder.exists("l0_decisions.txt"));
}

TEST(DecisionList, UnwritableListEndsTheRunWith248AndKeepsTheEarlierLists)
{
  const struct
  {
    const char* pcList;
    const char* pcStep; ///< as the detail line on standard error names it
    int         iErrno;
    bool        bFullDevice; ///< pcList names a full device of the test's own
  } acCases[] = {
      {"no_such_folder/l2.txt", "open", ENOENT, false},
      {"full", "write", ENOSPC, true},
      {".", "open", EISDIR, false},
  };
  std::string strSkipped;
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcList);
    TempFolder        cFolder;
    const std::string strUnusable =
        rcCase.bFullDevice ? makeDeviceNode(cFolder.file(rcCase.pcList), DeviceNode::FULL) : "";
    if (!strUnusable.empty())
    {
      strSkipped = strUnusable;
      continue;
    }
    writeScenario(cFolder, threeLayersDroppingFrame0());
    cFolder.write("cfg.txt", configWithList(rcCase.pcList));
    const RunResult   cResult = runAnalyser(cFolder, {"cfg.txt"});
    const std::string strListError = LIST_ERROR;
    EXPECT_EQ(cResult.strOut.substr(cResult.strOut.size() - strListError.size()), strListError);
    // Told before layer 1 is decided, and again where it fails.
    expectExit(cResult, 248,
               listWarning(rcCase.pcStep, 2, rcCase.pcList, rcCase.iErrno) +
                   listDetail(rcCase.pcStep, 2, rcCase.pcList, rcCase.iErrno));
    EXPECT_EQ(cFolder.read(decisionsName(1)), "0\n");
    EXPECT_TRUE(!rcCase.bFullDevice || isDeviceNode(cFolder.file(rcCase.pcList), DeviceNode::FULL))
        << "the full device is one still";
  }
  if (!strSkipped.empty())
  {
    GTEST_SKIP() << "the other rows passed; the row of the full device: " << strSkipped;
  }
}

TEST(DecisionList, EmptyListIsStillCreatedAndAnOldOneEmptied)
{
  TempFolder cFolder;
  // Layer 1 keeps prediction everywhere: its extra bits exceed what it saves.
  writeScenario(cFolder, {"2",
                          "2",
                          "2",
                          {layerFromPairs("1.0", "1", {{100, 100}}),
                           layerFromPairs("1.0", "2", {{50, 400}, {10, 10}})}});
  cFolder.write(decisionsName(1), "stale\n");
  expectExit(runAnalyser(cFolder, {"cfg.txt"}), 0);
  EXPECT_EQ(cFolder.read(decisionsName(1)), "");
}
} // namespace
