// Every hostile input that samplediff is documented to turn away, in one
// table: what the user hands over, what the program prints and how it ends.
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "HostileCase.h"

namespace
{
// Bytes in one frame of the 32x16 size that the rows with readable files pass: 32 * 16 = 512, and
// half as much again, 256, makes 768. Files of 2 * FRAME bytes therefore give the "2 frames" of
// the identical message.
const size_t FRAME = 768;

// The names are fixed because the rows pass "t.yuv" and "r.yuv" as arguments; change them in both
// places together.
std::function<void(const TempFolder&)> writesYuv(const std::string& strTest,
                                                 const std::string& strRef)
{
  // Captured by value: the strings are usually temporaries of the table's initializer, gone long
  // before the set-up runs.
  return [=](const TempFolder& rcFolder)
  {
    rcFolder.write("t.yuv", strTest);
    rcFolder.write("r.yuv", strRef);
  };
}

// Puts a folder in place of one of the two inputs. strName must be one of the names writesYuv
// uses, so that the other input stays a good file of two frames and only the folder can be what
// the message names.
std::function<void(const TempFolder&)> folderAs(const std::string& strName)
{
  return [=](const TempFolder& rcFolder)
  {
    writesYuv(std::string(2 * FRAME, 'a'), std::string(2 * FRAME, 'a'))(rcFolder);
    // mkdir fails on a name that exists, so the file just written has to go first.
    std::remove(rcFolder.file(strName).c_str());
    if (mkdir(rcFolder.file(strName).c_str(), 0755) != 0)
    {
      throw std::runtime_error("cannot make " + strName);
    }
  };
}

// The message quotes the arguments as typed and the numbers they were read as, which differ for
// text such as "abc" (0) or "99999999999" (2147483647, the largest int).
std::string dimensions(const std::string& strWidth, const std::string& strHeight, int iWidth,
                       int iHeight)
{
  return "\nUnvalid image dimensions " + std::to_string(iWidth) + "x" + std::to_string(iHeight) +
         " (width=\"" + strWidth + "\", height=\"" + strHeight + "\")!\n\n";
}

std::vector<HostileCase> hostileCases()
{
  // Rows are filled by position, so one that sets strStderr must spell out the defaults of the
  // four fields before it. Such a row expects empty standard error because that stream goes to the
  // device. The frame just over the limit is 32768 * 43696 * 3 / 2 = 2147745792 bytes, against
  // 2147483647.
  return {
      // Sizes and limits
      {"samplediff: zero width",
       nothing,
       {"0", "16", "t.yuv", "r.yuv"},
       "",
       dimensions("0", "16", 0, 16),
       EXITS,
       1},
      {"samplediff: zero height",
       nothing,
       {"32", "0", "t.yuv", "r.yuv"},
       "",
       dimensions("32", "0", 32, 0),
       EXITS,
       1},
      {"samplediff: width that is no number",
       nothing,
       {"abc", "16", "t.yuv", "r.yuv"},
       "",
       dimensions("abc", "16", 0, 16),
       EXITS,
       1},
      {"samplediff: frame of just over 2^31 - 1 bytes",
       nothing,
       {"32768", "43696", "t.yuv", "r.yuv"},
       "",
       dimensions("32768", "43696", 32768, 43696),
       EXITS,
       1},
      {"samplediff: width times height beyond 32 bits",
       nothing,
       {"65536", "65536", "t.yuv", "r.yuv"},
       "",
       dimensions("65536", "65536", 65536, 65536),
       EXITS,
       1},
      {"samplediff: width beyond 32 bits",
       nothing,
       {"99999999999", "16", "t.yuv", "r.yuv"},
       "",
       dimensions("99999999999", "16", 2147483647, 16),
       EXITS,
       1},
      {"samplediff: height below -2^31",
       nothing,
       {"32", "-99999999999", "t.yuv", "r.yuv"},
       "",
       dimensions("32", "-99999999999", 32, -2147483647 - 1),
       EXITS,
       1},
      {"samplediff: negative limit",
       writesYuv("a", "b"),
       {"32", "16", "t.yuv", "r.yuv", "-1"},
       "",
       "\nUnvalid maximum count -1 (max_count=\"-1\")!\n\n",
       EXITS,
       1},
      {"samplediff: limit beyond 32 bits",
       writesYuv("a", "b"),
       {"32", "16", "t.yuv", "r.yuv", "4294967296"},
       "",
       "\nUnvalid maximum count 2147483647 (max_count=\"4294967296\")!\n\n",
       EXITS,
       1},

      // Inputs and output
      {"samplediff: test file that is a folder",
       folderAs("t.yuv"),
       {"32", "16", "t.yuv", "r.yuv"},
       "",
       "\nCannot read file \"t.yuv\"!\n\n",
       EXITS,
       1},
      {"samplediff: reference file that is a folder",
       folderAs("r.yuv"),
       {"32", "16", "t.yuv", "r.yuv"},
       "",
       "\nCannot read file \"r.yuv\"!\n\n",
       EXITS,
       1},
      {"samplediff: missing reference file",
       [](const TempFolder& rcFolder) { rcFolder.write("t.yuv", ""); },
       {"32", "16", "t.yuv", "r.yuv"},
       "",
       "\nCannot open file \"r.yuv\"!\n\n",
       EXITS,
       1},
      {"samplediff: mismatch lines into a full device",
       withDevice(writesYuv(std::string(2 * FRAME, 'a'),
                            std::string(FRAME, 'a') + std::string(FRAME, 'b')),
                  "full", DeviceNode::FULL),
       {"32", "16", "t.yuv", "r.yuv"},
       "",
       "\nCannot write to standard output!\n\n",
       EXITS,
       1,
       "full"},
      {"samplediff: identical files need no standard output",
       withDevice(writesYuv(std::string(2 * FRAME, 'a'), std::string(2 * FRAME, 'a')), "full",
                  DeviceNode::FULL),
       {"32", "16", "t.yuv", "r.yuv"},
       "",
       "\nFiles \"t.yuv\" and \"r.yuv\" are identical (2 frames)!\n\n",
       EXITS,
       0,
       "full"},
      // The summary is the outcome of a comparison that printed no line: lost, it fails the run.
      {"samplediff: identical message into a full device",
       withDevice(writesYuv(std::string(2 * FRAME, 'a'), std::string(2 * FRAME, 'a')), "full",
                  DeviceNode::FULL),
       {"32", "16", "t.yuv", "r.yuv"},
       "",
       "",
       EXITS,
       1,
       "",
       "",
       "",
       0,
       "full"},
      {"samplediff: shorter-file message into a full device",
       withDevice(writesYuv(std::string(2 * FRAME, 'a'), std::string(FRAME, 'a')), "full",
                  DeviceNode::FULL),
       {"32", "16", "t.yuv", "r.yuv"},
       "",
       "",
       EXITS,
       1,
       "",
       "",
       "",
       0,
       "full"},
  };
}

// Standard error to the case's file, where the case names one.
RunHooks standardErrorTo(const std::string& strPath)
{
  RunHooks cHooks;
  // With no path the hook stays unset and standard error is left to be read back.
  if (!strPath.empty())
  {
    cHooks.fInChild = [strPath]
    {
      // Without O_CREAT a missing node is an error, not a new regular file that would accept the
      // message and hide the failed write.
      const int iFile = open(strPath.c_str(), O_WRONLY);
      if (iFile < 0 || dup2(iFile, STDERR_FILENO) < 0)
      {
        // No row expects 127, so a failed redirection cannot pass for the program's own ending.
        // _exit also skips the exit handlers and stream flushes that exit would run.
        _exit(127);
      }
    };
  }
  return cHooks;
}

RunResult runOne(const HostileCase& rcCase, const TempFolder& rcFolder,
                 const std::string& strStdout)
{
  // An empty name must stay empty: joined to the folder it would no longer read as "no
  // redirection".
  return runProgram(
      SAMPLEDIFF_PATH, rcCase.astrArgs, rcFolder, strStdout,
      addressSpaceLimit(rcCase.ullAddressSpace),
      standardErrorTo(rcCase.strStderr.empty() ? "" : rcFolder.file(rcCase.strStderr)));
}

TEST_P(Hostile, EndsWithItsMessageAndStatus)
{
  const HostileCase&             rcCase = GetParam();
  std::string                    strSkipped;
  const std::optional<RunResult> cResult =
      runCase(rcCase, addressSpaceLimitUnusable, runOne, strSkipped);
  // This comes before any use of the result, which holds no value for a case that cannot run here;
  // GTEST_SKIP also returns from the test.
  if (!cResult)
  {
    GTEST_SKIP() << strSkipped;
  }
  EXPECT_EQ(cResult->strOut, rcCase.strExpectedOut);
  EXPECT_EQ(cResult->strErr, rcCase.strExpectedErr);
  // Every row of this table is EXITS, so an abort fails it in a debug build too.
  EXPECT_EQ(cResult->iSignal, 0);
  EXPECT_EQ(cResult->iExitStatus, rcCase.iStatus);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Hostile, testing::ValuesIn(hostileCases()), rowName<HostileCase>);
} // namespace
