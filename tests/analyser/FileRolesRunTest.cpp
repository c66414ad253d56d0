// Which decision lists are refused as another file of the run (254, before
// anything is read or written) and which are two files: a file is its
// device and inode, a name not taken yet its folder and last name, a name
// in a folder that does not exist its text, and an open stream what its
// descriptor leads to.
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Expectations.h"
#include "ListFixtures.h"

namespace
{
// The three-layer scenario with the lists of layers 1 and 2 named so.
void writeWithLists(const TempFolder& rcFolder, const std::string& strList1,
                    const std::string& strList2)
{
  const Scenario cScenario = threeLayerScenario();
  writeScenario(rcFolder, cScenario);
  rcFolder.write("cfg.txt", replaced(replaced(configText(cScenario), decisionsName(1), strList1),
                                     decisionsName(2), strList2));
}

// Mounts of the test's own: the test process moves to a mount namespace
// of its own, which no other process sees and which goes with it. "" when
// it can mount there, otherwise why not.
std::string privateMountsUnusable()
{
  if (geteuid() != 0)
  {
    return "only the superuser may mount file systems";
  }
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
  {
    return "no mount namespace of the test's own here (" + std::string(strerror(errno)) + ")";
  }
  return "";
}

// A small tmpfs on a folder of the test, unmounted before the folder goes.
class TmpfsMount
{
public:
  explicit TmpfsMount(const std::string& strFolder) : m_strFolder(strFolder)
  {
    makeFolder(m_strFolder);
    if (mount("tmpfs", m_strFolder.c_str(), "tmpfs", 0, "size=1m") != 0)
    {
      throw std::runtime_error("cannot mount a tmpfs on " + m_strFolder);
    }
  }
  ~TmpfsMount() { umount2(m_strFolder.c_str(), MNT_DETACH); }
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

private:
  std::string m_strFolder;
};

ino_t inodeOf(const std::string& strPath)
{
  struct stat cStat;
  return stat(strPath.c_str(), &cStat) == 0 ? cStat.st_ino : 0;
}

// Two fresh tmpfs file systems number their files alike: only the device
// tells them apart.
TEST(FileRoles, ListsOnTwoFileSystemsWithEqualInodeNumbersAreTwoFiles)
{
  const std::string strUnusable = privateMountsUnusable();
  if (!strUnusable.empty())
  {
    GTEST_SKIP() << strUnusable;
  }
  const struct
  {
    const char* pcName;
    bool        bEarlierLists;
  } acCases[] = {{"two new lists, in folders of one inode number", false},
                 {"two earlier lists of one inode number", true}};
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    TempFolder       cFolder;
    const TmpfsMount cFirst(cFolder.file("a"));
    const TmpfsMount cSecond(cFolder.file("b"));
    const char*      pcCompared = rcCase.bEarlierLists ? "/l.txt" : "";
    if (rcCase.bEarlierLists)
    {
      cFolder.write("a/l.txt", "old\n");
      cFolder.write("b/l.txt", "old\n");
    }
    ASSERT_EQ(inodeOf(cFolder.file("a") + pcCompared), inodeOf(cFolder.file("b") + pcCompared))
        << "the fixture needs equal inode numbers";
    writeWithLists(cFolder, "a/l.txt", "b/l.txt");

    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
    expectExit(cResult, 0);
    EXPECT_EQ(cResult.strOut, BANNER + threeLayerReport());
    EXPECT_EQ(cFolder.read("a/l.txt"), "0\n");
    EXPECT_EQ(cFolder.read("b/l.txt"), "1\n3\n");
  }
}

// Nothing can tell a name in a missing folder but its text: the same text
// twice is one list, refused before it fails to be written.
TEST(FileRoles, NamesInAFolderThatDoesNotExist)
{
  {
    SCOPED_TRACE("one name for two layers");
    TempFolder cFolder;
    writeWithLists(cFolder, "missing/l.txt", "missing/l.txt");
    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
    EXPECT_EQ(cResult.strOut,
              BANNER + alsoIs(2, "missing/l.txt", "the decision list of layer 1", "missing/l.txt"));
    expectFailedCheck(cResult, 254,
                      listRefused(26, "the decision list of layer 1", "missing/l.txt", "replace"));
  }
  SCOPED_TRACE("one last name in two missing folders: two lists, the first cannot be written");
  TempFolder cFolder;
  writeWithLists(cFolder, "missing/l.txt", "absent/l.txt");
  const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
  EXPECT_EQ(cResult.strOut, BANNER + twoLayerReport() + LIST_ERROR);
  expectExit(cResult, 248,
             listWarning("open", 1, "missing/l.txt", ENOENT) +
                 listWarning("open", 2, "absent/l.txt", ENOENT) +
                 listDetail("open", 1, "missing/l.txt", ENOENT));
}

// Standard output appended to a file of the run: the refusal goes after
// what the file held.
TEST(FileRoles, OpenStreamOnAnotherFileOfTheRunIsRefused)
{
  const struct
  {
    const char* pcName;
    const char* pcStdout; ///< the file of the folder that standard output goes to
    const char* pcList1;
    const char* pcList2;
    std::string strRefusal;
    std::string strDetail;
  } acCases[] = {
      {"standard output onto a bit count file", "l0_without.txt", "/dev/stdout", "l2.txt",
       alsoIs(1, "/dev/stdout", "the bit count file without inter-layer prediction of layer 0",
              "l0_without.txt"),
       listRefused(19, "the bit count file without inter-layer prediction of layer 0",
                   "l0_without.txt", "overwrite")},
      {"standard output onto the list that layer 1 replaces", "l1.txt", "l1.txt", "/dev/fd/1",
       alsoIs(2, "/dev/fd/1", "the decision list of layer 1", "l1.txt"),
       listRefused(26, "the decision list of layer 1", "l1.txt", "replace")},
      {"layer 2 replacing the file that layer 1 is written through", "l2.txt", "/dev/stdout",
       "l2.txt", alsoIs(2, "l2.txt", "the decision list of layer 1", "/dev/stdout"),
       listRefused(26, "the decision list of layer 1", "/dev/stdout", "replace")},
  };
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    TempFolder cFolder;
    writeWithLists(cFolder, rcCase.pcList1, rcCase.pcList2);
    if (!cFolder.exists(rcCase.pcStdout))
    {
      cFolder.write(rcCase.pcStdout, "earlier\n");
    }
    const std::string strEarlier = cFolder.read(rcCase.pcStdout);

    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"}, "", ChildLimit{},
                                          standardOutputAppendedTo(cFolder.file(rcCase.pcStdout)));
    expectFailedCheck(cResult, 254, rcCase.strDetail);
    EXPECT_EQ(cFolder.read(rcCase.pcStdout), strEarlier + BANNER + rcCase.strRefusal);
  }
}

// Standard output into the file that a list replaces, as "> l1.txt" or
// ">> l2.txt" send it: the report would go into the file the list is then
// moved over, and vanish with all the file held. Refused before anything
// is read or written, what standard output held kept.
TEST(FileRoles, ListThatReplacesTheFileOfStandardOutputIsRefused)
{
  const struct
  {
    const char* pcName;
    const char* pcStdout; ///< the file of the folder that standard output goes to
    bool        bAppended;
    const char* pcList1;
    const char* pcList2;
    int         iLayer; ///< the layer whose list is refused
  } acCases[] = {
      {"> onto layer 1's list", "l1.txt", false, "l1.txt", "l2.txt", 1},
      {">> onto layer 1's list, which holds an earlier run's report", "l1.txt", true, "l1.txt",
       "l2.txt", 1},
      {">> onto a log that layer 2's list replaces", "log.txt", true, "l1.txt", "log.txt", 2},
      {"> onto a hard link of layer 2's list", "link.txt", false, "l1.txt", "l2.txt", 2},
  };
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    TempFolder cFolder;
    writeWithLists(cFolder, rcCase.pcList1, rcCase.pcList2);
    cFolder.write(rcCase.pcStdout, "earlier\n");
    if (std::string(rcCase.pcStdout) == "link.txt")
    {
      ASSERT_EQ(link(cFolder.file("link.txt").c_str(), cFolder.file("l2.txt").c_str()), 0);
    }
    const std::string strStdout = cFolder.file(rcCase.pcStdout);
    const RunResult cResult = rcCase.bAppended ? runAnalyser(cFolder, {"cfg.txt"}, "", ChildLimit{},
                                                             standardOutputAppendedTo(strStdout))
                                               : runAnalyser(cFolder, {"cfg.txt"}, strStdout);
    const std::string strList = rcCase.iLayer == 1 ? rcCase.pcList1 : rcCase.pcList2;
    expectFailedCheck(cResult, 254,
                      configDetail(rcCase.iLayer == 1 ? 19 : 26,
                                   "a decision list may not be standard output \"/dev/stdout\": "
                                   "writing the list would replace the report"));
    EXPECT_EQ(cFolder.read(rcCase.pcStdout),
              std::string(rcCase.bAppended ? "earlier\n" : "") + BANNER +
                  alsoIs(rcCase.iLayer, strList, "standard output", "/dev/stdout"));
    EXPECT_FALSE(cFolder.exists(rcCase.iLayer == 1 ? "l2.txt" : "l1.txt")) << "no list is written";
  }
}

// A bit count file that is a stream the run writes has the run itself at
// its other end: reading it would wait for the run's own output forever
// (a pipe) or read it back. Refused, whatever leads to the descriptor;
// standard input, which the run reads, stays a bit count file.
TEST(FileRoles, BitCountFileThatIsAStreamTheRunWritesIsRefused)
{
  const struct
  {
    const char* pcName;
    const char* pcFile; ///< layer 1's bit count file with inter-layer prediction
    int         iPiped; ///< the descriptor that is a pipe the test reads
  } acCases[] = {
      {"/dev/stdout, standard output a pipe", "/dev/stdout", STDOUT_FILENO},
      {"/dev/fd/1, standard output a pipe", "/dev/fd/1", STDOUT_FILENO},
      {"/proc/self/fd/2, standard error a pipe", "/proc/self/fd/2", STDERR_FILENO},
      {"/dev/fd/5, a pipe the run was given to write, as \"5> >(reader)\"", "/dev/fd/5", 5},
      {"a link to /dev/stdout, standard output a pipe", "out.txt", STDOUT_FILENO},
  };
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    TempFolder     cFolder;
    const Scenario cScenario = twoLayerScenario();
    writeScenario(cFolder, cScenario);
    cFolder.write("cfg.txt", replaced(configText(cScenario), withName(1), rcCase.pcFile));
    ASSERT_EQ(symlink("/dev/stdout", cFolder.file("out.txt").c_str()), 0);

    std::string       strPiped;
    const RunResult   cResult = runAnalyser(cFolder, {"cfg.txt"}, "", ChildLimit{},
                                            descriptorIntoPipe(rcCase.iPiped, strPiped));
    const std::string strOut = rcCase.iPiped == STDOUT_FILENO ? strPiped : cResult.strOut;
    const std::string strErr = rcCase.iPiped == STDERR_FILENO ? strPiped : cResult.strErr;
    EXPECT_NE(cResult.iSignal, SIGKILL) << "the run waited for its own output";
    EXPECT_EQ(strOut, std::string(BANNER) +
                          "Bit count file with inter-layer prediction of layer 1 \"" +
                          rcCase.pcFile + "\" is a stream the run writes\n");
    expectFailedCheck(RunResult{strOut, strErr, cResult.iExitStatus, cResult.iSignal}, 254,
                      configDetail(18, "a bit count file may not be a stream the run writes "
                                       "(descriptor " +
                                           std::to_string(rcCase.iPiped) +
                                           "): reading it would wait for the run's own output"));
  }
  SCOPED_TRACE("/dev/stdin, standard input the bit count file");
  TempFolder     cFolder;
  const Scenario cScenario = twoLayerScenario();
  writeScenario(cFolder, cScenario);
  cFolder.write("cfg.txt", replaced(configText(cScenario), withName(1), "/dev/stdin"));
  const std::string strInput = cFolder.file(withName(1));
  RunHooks          cHooks;
  cHooks.fInChild = [strInput]
  {
    const int iInput = open(strInput.c_str(), O_RDONLY);
    if (iInput < 0 || dup2(iInput, STDIN_FILENO) < 0)
    {
      _exit(127);
    }
  };
  const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"}, "", ChildLimit{}, cHooks);
  expectExit(cResult, 0);
  EXPECT_EQ(cResult.strOut, BANNER + twoLayerReport());
}
} // namespace
