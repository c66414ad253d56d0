// Writing a whole list, tested on the library's own call rather than
// through the program: where write() takes nothing of what is left, as a
// device may answer, the write fails once, as on a full device (ENOSPC),
// instead of asking again for ever; a write that a signal interrupts is
// asked again for what is left; a failed write closes what it opened; and
// the signal actions and mask are as they were afterwards, whatever the
// outcome. The test is linked with write() wrapped (-Wl,--wrap=write), so
// that it can make every write of the library's code answer as it likes.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "Expectations.h"
#include "ListFixtures.h"
#include "files/FileReplacement.h"

extern "C" ssize_t __real_write(int iFile, const void* pvData, size_t uiSize);
extern "C" ssize_t __wrap_write(int iFile, const void* pvData, size_t uiSize);

namespace
{
// How the writes of the library answer while a case runs.
enum WriteAnswer
{
  AS_THE_SYSTEM,     ///< every write as it comes
  NOTHING,           ///< takes nothing: a loop that asked again for ever gets EIO at call 100
  INTERRUPTED_FIRST, ///< the first call is interrupted before a byte went (EINTR)
  THREE_BYTES,       ///< at most three bytes a call, as a signal after a part would leave it
  FULL               ///< every call fails, as on a full device (ENOSPC)
};
WriteAnswer g_eAnswer = AS_THE_SYSTEM;
int         g_iCalls = 0;
} // namespace

extern "C" ssize_t __wrap_write(int iFile, const void* pvData, size_t uiSize)
{
  if (g_eAnswer == AS_THE_SYSTEM || uiSize == 0)
  {
    return __real_write(iFile, pvData, uiSize);
  }
  ++g_iCalls;
  switch (g_eAnswer)
  {
  case NOTHING:
    errno = EIO;
    return g_iCalls > 100 ? -1 : 0;
  case INTERRUPTED_FIRST:
    errno = EINTR;
    return g_iCalls == 1 ? -1 : __real_write(iFile, pvData, uiSize);
  case THREE_BYTES:
    return __real_write(iFile, pvData, std::min<size_t>(uiSize, 3));
  default:
    errno = ENOSPC;
    return -1;
  }
}

namespace
{
const std::string LIST = "0\n4\n8\n12\n16\n";

// writeWholeFile with the writes answering so; the calls counted.
bool writeAnswered(WriteAnswer eAnswer, const std::string& strList, WriteFailure& rcFailure)
{
  g_iCalls = 0;
  g_eAnswer = eAnswer;
  const bool bWritten = writeWholeFile(strList, LIST.data(), LIST.size(), rcFailure);
  g_eAnswer = AS_THE_SYSTEM;
  return bWritten;
}

// The kinds of list the write handles apart, made in the folder; what the
// list holds is read back from strRead (a file, or the FIFO's reader).
enum ListKind
{
  NEW_LIST,     ///< a name not taken yet: a new file moved into place
  EARLIER_LIST, ///< a file replaced by a new one
  FIFO_LIST,    ///< written directly, a reader open at its other end
  OPEN_STREAM   ///< /proc/self/fd/N of a file the process holds open, appended to
};

struct ListUnderTest
{
  std::string strName;    ///< as the write is given it
  int         iHeld = -1; ///< the test's own descriptor: the FIFO's reader, the open stream
  std::string strEarlier; ///< what the list or stream held before
};

ListUnderTest makeList(const TempFolder& rcFolder, ListKind eKind)
{
  ListUnderTest cList;
  cList.strName = rcFolder.file("l1.txt");
  switch (eKind)
  {
  case NEW_LIST:
    break;
  case EARLIER_LIST:
    cList.strEarlier = "4\n8\n";
    rcFolder.write("l1.txt", cList.strEarlier);
    break;
  case FIFO_LIST:
    EXPECT_EQ(mkfifo(cList.strName.c_str(), 0644), 0);
    cList.iHeld = open(cList.strName.c_str(), O_RDONLY | O_NONBLOCK);
    break;
  case OPEN_STREAM:
    cList.strEarlier = "KEPT\n";
    rcFolder.write("l1.txt", cList.strEarlier);
    cList.iHeld = open(cList.strName.c_str(), O_WRONLY | O_APPEND);
    cList.strName = "/proc/self/fd/" + std::to_string(cList.iHeld);
    break;
  }
  return cList;
}

// What the list holds now: the file's content, or what the FIFO's reader gets.
std::string contentOf(const TempFolder& rcFolder, ListKind eKind, const ListUnderTest& rcList)
{
  if (eKind != FIFO_LIST)
  {
    return rcFolder.read("l1.txt");
  }
  std::string strRead;
  char        acBlock[256];
  ssize_t     iRead;
  while ((iRead = read(rcList.iHeld, acBlock, sizeof(acBlock))) > 0)
  {
    strRead.append(acBlock, static_cast<size_t>(iRead));
  }
  return strRead;
}

const struct
{
  const char* pcName;
  ListKind    eKind;
} LIST_KINDS[] = {{"a new list", NEW_LIST},
                  {"an earlier list, replaced", EARLIER_LIST},
                  {"a FIFO with a reader, written directly", FIFO_LIST},
                  {"an open stream of the process, appended to", OPEN_STREAM}};

size_t openDescriptors()
{
  size_t uiOpen = 0;
  for (const auto& rcEntry : std::filesystem::directory_iterator("/proc/self/fd"))
  {
    (void)rcEntry;
    uiOpen++;
  }
  return uiOpen;
}

TEST(FileReplacement, WriteThatTakesNothingFailsAsAFullDevice)
{
  for (const auto& rcKind : LIST_KINDS)
  {
    SCOPED_TRACE(rcKind.pcName);
    TempFolder                               cFolder;
    const ListUnderTest                      cList = makeList(cFolder, rcKind.eKind);
    const std::map<std::string, std::string> aBefore = snapshot(cFolder);

    WriteFailure cFailure{"", 0};
    EXPECT_FALSE(writeAnswered(NOTHING, cList.strName, cFailure));
    EXPECT_STREQ(cFailure.m_pcStep, "write");
    EXPECT_EQ(cFailure.m_iErrno, ENOSPC);
    EXPECT_EQ(g_iCalls, 1) << "asked once";
    EXPECT_EQ(snapshot(cFolder), aBefore) << "the earlier list kept, no other file";
    close(cList.iHeld);
  }
}

TEST(FileReplacement, WriteThatASignalInterruptsIsAskedAgainForTheRest)
{
  const struct
  {
    const char* pcName;
    WriteAnswer eAnswer;
    int         iCalls; ///< the writes the list takes
  } acAnswers[] = {
      {"interrupted before a byte went", INTERRUPTED_FIRST, 2},
      {"three bytes a call", THREE_BYTES, static_cast<int>(LIST.size() + 2) / 3},
  };
  for (const auto& rcAnswer : acAnswers)
  {
    for (const auto& rcKind : LIST_KINDS)
    {
      SCOPED_TRACE(std::string(rcAnswer.pcName) + ", " + rcKind.pcName);
      TempFolder          cFolder;
      const ListUnderTest cList = makeList(cFolder, rcKind.eKind);
      WriteFailure        cFailure{"", 0};
      EXPECT_TRUE(writeAnswered(rcAnswer.eAnswer, cList.strName, cFailure))
          << cFailure.m_pcStep << ": " << strerror(cFailure.m_iErrno);
      EXPECT_EQ(g_iCalls, rcAnswer.iCalls);
      const std::string strKept = rcKind.eKind == OPEN_STREAM ? cList.strEarlier : "";
      EXPECT_EQ(contentOf(cFolder, rcKind.eKind, cList), strKept + LIST);
      close(cList.iHeld);
    }
  }
}

// The new file is closed and removed, a FIFO closed; an open stream stays
// open, since it is the process's own.
TEST(FileReplacement, FailedWriteClosesWhatItOpenedAndLeavesTheRestAsItWas)
{
  for (const auto& rcKind : LIST_KINDS)
  {
    SCOPED_TRACE(rcKind.pcName);
    TempFolder                               cFolder;
    const ListUnderTest                      cList = makeList(cFolder, rcKind.eKind);
    const std::map<std::string, std::string> aBefore = snapshot(cFolder);
    const size_t                             uiOpen = openDescriptors();

    WriteFailure cFailure{"", 0};
    EXPECT_FALSE(writeAnswered(FULL, cList.strName, cFailure));
    EXPECT_STREQ(cFailure.m_pcStep, "write");
    EXPECT_EQ(cFailure.m_iErrno, ENOSPC);
    EXPECT_EQ(openDescriptors(), uiOpen) << "no descriptor left open";
    EXPECT_EQ(snapshot(cFolder), aBefore) << "the earlier list kept, no other file";
    if (rcKind.eKind == OPEN_STREAM)
    {
      EXPECT_NE(fcntl(cList.iHeld, F_GETFD), -1) << "the stream still open";
    }
    close(cList.iHeld);
  }
}

void onSignal(int) {}
void onSignalWithInfo(int, siginfo_t*, void*) {}

// Every signal's action, as sigaction reports it, and the process's mask.
struct SignalState
{
  struct sigaction m_acActions[NSIG];
  bool             m_abKnown[NSIG];
  sigset_t         m_cMask;
};

SignalState signalState()
{
  SignalState cState;
  memset(&cState, 0, sizeof(cState));
  for (int iSignal = 1; iSignal < NSIG; iSignal++)
  {
    cState.m_abKnown[iSignal] = sigaction(iSignal, nullptr, &cState.m_acActions[iSignal]) == 0;
  }
  sigprocmask(SIG_SETMASK, nullptr, &cState.m_cMask);
  return cState;
}

// The C library marks every action it sets with its own return path (the
// kernel's SA_RESTORER, which the C headers do not name): an action set back
// as it was may carry it where the one inherited at start did not.
const int KERNEL_SA_RESTORER = 0x04000000;

int flagsOf(const struct sigaction& rcAction)
{
  return rcAction.sa_flags & ~KERNEL_SA_RESTORER;
}

void expectSameState(const SignalState& rcBefore, const SignalState& rcAfter)
{
  for (int iSignal = 1; iSignal < NSIG; iSignal++)
  {
    SCOPED_TRACE("signal " + std::to_string(iSignal));
    const struct sigaction& rcA = rcBefore.m_acActions[iSignal];
    const struct sigaction& rcB = rcAfter.m_acActions[iSignal];
    EXPECT_EQ(rcBefore.m_abKnown[iSignal], rcAfter.m_abKnown[iSignal]);
    EXPECT_EQ(reinterpret_cast<void*>(rcA.sa_handler), reinterpret_cast<void*>(rcB.sa_handler));
    EXPECT_EQ(flagsOf(rcA), flagsOf(rcB));
    EXPECT_EQ(sigismember(&rcBefore.m_cMask, iSignal), sigismember(&rcAfter.m_cMask, iSignal));
    for (int iMasked = 1; iMasked < NSIG; iMasked++)
    {
      EXPECT_EQ(sigismember(&rcA.sa_mask, iMasked), sigismember(&rcB.sa_mask, iMasked))
          << "in the mask of the handler: signal " << iMasked;
    }
  }
}

// The handlers the temporary file puts in place and the write signals it
// ignores (SIGPIPE, SIGXFSZ) are all given back, whatever the outcome; so is
// the mask. Handlers, ignored signals and a blocked one of the process's own.
TEST(FileReplacement, SignalActionsAndMaskAreAsTheyWereAfterAWrite)
{
  const SignalState cOriginal = signalState();
  struct sigaction  cAction;
  memset(&cAction, 0, sizeof(cAction));
  cAction.sa_handler = onSignal;
  cAction.sa_flags = SA_RESTART;
  sigaddset(&cAction.sa_mask, SIGUSR2);
  sigaction(SIGINT, &cAction, nullptr);
  sigaction(SIGPIPE, &cAction, nullptr);
  cAction.sa_handler = SIG_IGN;
  cAction.sa_flags = 0;
  sigaction(SIGTERM, &cAction, nullptr);
  sigaction(SIGUSR1, &cAction, nullptr);
  memset(&cAction, 0, sizeof(cAction));
  cAction.sa_sigaction = onSignalWithInfo;
  cAction.sa_flags = SA_SIGINFO;
  sigaction(SIGQUIT, &cAction, nullptr);
  sigaction(SIGXFSZ, &cAction, nullptr);
  sigset_t cBlocked;
  sigemptyset(&cBlocked);
  sigaddset(&cBlocked, SIGUSR2);
  sigprocmask(SIG_BLOCK, &cBlocked, nullptr);
  const SignalState cBefore = signalState();

  for (const auto& rcKind : LIST_KINDS)
  {
    for (const WriteAnswer eAnswer : {AS_THE_SYSTEM, FULL})
    {
      SCOPED_TRACE(std::string(rcKind.pcName) + (eAnswer == FULL ? ", failing" : ", written"));
      TempFolder          cFolder;
      const ListUnderTest cList = makeList(cFolder, rcKind.eKind);
      WriteFailure        cFailure{"", 0};
      EXPECT_EQ(writeAnswered(eAnswer, cList.strName, cFailure), eAnswer == AS_THE_SYSTEM);
      expectSameState(cBefore, signalState());
      close(cList.iHeld);
    }
  }
  SCOPED_TRACE("a list in a folder that does not exist");
  TempFolder   cFolder;
  WriteFailure cFailure{"", 0};
  EXPECT_FALSE(writeAnswered(AS_THE_SYSTEM, cFolder.file("missing/l1.txt"), cFailure));
  expectSameState(cBefore, signalState());

  for (int iSignal = 1; iSignal < NSIG; iSignal++)
  {
    if (cOriginal.m_abKnown[iSignal])
    {
      sigaction(iSignal, &cOriginal.m_acActions[iSignal], nullptr);
    }
  }
  sigprocmask(SIG_SETMASK, &cOriginal.m_cMask, nullptr);
}
} // namespace
