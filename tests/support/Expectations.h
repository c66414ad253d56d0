#ifndef DRAV_SUPPORT_EXPECTATIONS_H
#define DRAV_SUPPORT_EXPECTATIONS_H

#include <csignal>
#include <gtest/gtest.h>

#include "RunAnalyser.h"
#include "Scenario.h"

// A failed check ends the two builds differently: the debug build reports
// the assertion on standard error and aborts, the release build returns
// the failing step's code as the exit status. The detail lines that name
// the fault (strDetail, each ending in a line feed) come first in both.
inline void expectFailedCheck(const RunResult& rcResult, int iReleaseStatus,
                              const std::string& strDetail = "")
{
#ifdef NDEBUG
  EXPECT_EQ(rcResult.iExitStatus, iReleaseStatus);
  EXPECT_EQ(rcResult.strErr, strDetail);
#else
  (void)iReleaseStatus;
  EXPECT_EQ(rcResult.iSignal, SIGABRT);
  EXPECT_EQ(rcResult.strErr.substr(0, strDetail.size()), strDetail);
  EXPECT_NE(rcResult.strErr.find(ASSERTION_TEXT, strDetail.size()), std::string::npos)
      << rcResult.strErr;
#endif
}

inline void expectExit(const RunResult& rcResult, int iStatus, const std::string& strDetail = "")
{
  EXPECT_EQ(rcResult.iSignal, 0);
  EXPECT_EQ(rcResult.iExitStatus, iStatus);
  EXPECT_EQ(rcResult.strErr, strDetail);
}

#endif
