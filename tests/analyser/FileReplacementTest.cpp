// Writing a whole list where write() takes nothing of what is left, as a
// device may answer: the write fails once, as on a full device (ENOSPC),
// instead of asking again for ever, and leaves every file as it was. The
// test is linked with write() wrapped (-Wl,--wrap=write), so that it can
// make every write of the analyser's code answer 0.
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>

#include "Expectations.h"
#include "ListFixtures.h"
#include "files/FileReplacement.h"

extern "C" ssize_t __real_write(int iFile, const void* pvData, size_t uiSize);
extern "C" ssize_t __wrap_write(int iFile, const void* pvData, size_t uiSize);

namespace
{
// While set, every write takes nothing; a loop that asked again for ever
// is stopped after 100 calls with EIO, so that it fails the test instead
// of hanging it.
bool g_bTakesNothing = false;
int  g_iCalls = 0;
} // namespace

extern "C" ssize_t __wrap_write(int iFile, const void* pvData, size_t uiSize)
{
  if (!g_bTakesNothing || uiSize == 0)
  {
    return __real_write(iFile, pvData, uiSize);
  }
  if (++g_iCalls > 100)
  {
    errno = EIO;
    return -1;
  }
  return 0;
}

namespace
{
TEST(FileReplacement, WriteThatTakesNothingFailsAsAFullDevice)
{
  const struct
  {
    const char* pcName;
    const char* pcEarlier; ///< the list's content before, or null for no list
    bool        bThroughDescriptor;
  } acCases[] = {
      {"a new list", nullptr, false},
      {"an earlier list, replaced", "4\n8\n", false},
      {"an open stream of the process, appended to", "4\n8\n", true},
  };
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    TempFolder cFolder;
    if (rcCase.pcEarlier != nullptr)
    {
      cFolder.write("l1.txt", rcCase.pcEarlier);
    }
    const int iStream =
        rcCase.bThroughDescriptor ? open(cFolder.file("l1.txt").c_str(), O_WRONLY | O_APPEND) : -1;
    const std::string                        strList = rcCase.bThroughDescriptor
                                                           ? "/proc/self/fd/" + std::to_string(iStream)
                                                           : cFolder.file("l1.txt");
    const std::map<std::string, std::string> aBefore = snapshot(cFolder);

    WriteFailure cFailure{"", 0};
    g_iCalls = 0;
    g_bTakesNothing = true;
    const bool bWritten = writeWholeFile(strList, "0\n", 2, cFailure);
    g_bTakesNothing = false;
    if (iStream >= 0)
    {
      close(iStream);
    }
    EXPECT_FALSE(bWritten);
    EXPECT_STREQ(cFailure.m_pcStep, "write");
    EXPECT_EQ(cFailure.m_iErrno, ENOSPC);
    EXPECT_EQ(g_iCalls, 1) << "asked once";
    EXPECT_EQ(snapshot(cFolder), aBefore) << "the earlier list kept, no other file";
  }
}
} // namespace
