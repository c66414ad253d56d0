#ifndef DRAV_SUPPORT_EXPECTATIONS_H
#define DRAV_SUPPORT_EXPECTATIONS_H

#include <csignal>
#include <gtest/gtest.h>

#include "RunAnalyser.h"
#include "Scenario.h"

// A failed check ends the two builds differently: the debug build reports
// the assertion on standard error and aborts, the release build returns
// the failing step's code as the exit status.
inline void expectFailedCheck(const RunResult& rcResult, int iReleaseStatus)
{
#ifdef NDEBUG
  EXPECT_EQ(rcResult.iExitStatus, iReleaseStatus);
  EXPECT_EQ(rcResult.strErr, "");
#else
  (void)iReleaseStatus;
  EXPECT_EQ(rcResult.iSignal, SIGABRT);
  EXPECT_NE(rcResult.strErr.find(ASSERTION_TEXT), std::string::npos) << rcResult.strErr;
#endif
}

// An exit in both builds; standard error holds only the detail lines given.
inline void expectExit(const RunResult& rcResult, int iStatus, const std::string& strErr = "")
{
  EXPECT_EQ(rcResult.iSignal, 0);
  EXPECT_EQ(rcResult.iExitStatus, iStatus);
  EXPECT_EQ(rcResult.strErr, strErr);
}

#endif
