#ifndef DRAV_SUPPORT_EXPECTATIONS_H
#define DRAV_SUPPORT_EXPECTATIONS_H

#include <cctype>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

#include "GeneratedScenarios.h"
#include "InspectTable.h"
#include "ModelOfScenario.h"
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

// DRAVInspect in the folder decides every enhancement layer as the lists
// say, layer 1 first, each list as DRAVAnalyser writes it.
inline void expectInspectLists(const TempFolder&               rcFolder,
                               const std::vector<std::string>& astrLists)
{
  const RunResult cResult = runInspect(rcFolder, {"cfg.txt"});
  EXPECT_EQ(cResult.iSignal, 0);
  EXPECT_EQ(listsOfTable(readTable(cResult.strOut)), astrLists) << cResult.strOut;
}

// The name of a table's row as GoogleTest takes it for a test's name: its
// letters and digits, '_' for every other character.
template <typename Case> std::string rowName(const testing::TestParamInfo<Case>& rcInfo)
{
  std::string strName = rcInfo.param.pcName;
  for (char& c : strName)
  {
    c = isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return strName;
}

// fCheck on every generated scenario, written into a folder of its own,
// with the reference model's run of it, under a trace that shows it.
inline void forEachGeneratedScenario(
    const std::function<void(const Scenario&, const ModelRun&, const TempFolder&)>& fCheck)
{
  int iScenario = 0;
  for (const Scenario& rcScenario : generatedScenarios())
  {
    SCOPED_TRACE("generated scenario " + std::to_string(iScenario++) + ":\n" +
                 configText(rcScenario));
    const ModelRun cModel = modelOfScenario(rcScenario);
    ASSERT_TRUE(cModel.bOK) << cModel.strOut;
    TempFolder cFolder;
    writeScenario(cFolder, rcScenario);
    fCheck(rcScenario, cModel, cFolder);
  }
}

#endif
