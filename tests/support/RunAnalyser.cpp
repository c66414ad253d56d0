/*
 * Runs the two programs of this build through runProgram and searches for the memory that a run
 * needs. analyserLimitUnusable tells whether a limit is worth testing, and smallestLimit narrows a
 * range of limits with the caller's check.
 */
#include "RunAnalyser.h"

#include <gtest/gtest.h>

std::string analyserProgram()
{
  return DRAV_ANALYSER_PATH;
}

RunResult runAnalyser(const TempFolder& rcFolder, const std::vector<std::string>& astrArgs,
                      const std::string& strStdoutPath, const ChildLimit& rcLimit,
                      const RunHooks& rcHooks)
{
  return runProgram(analyserProgram(), astrArgs, rcFolder, strStdoutPath, rcLimit, rcHooks);
}

RunResult runInspect(const TempFolder& rcFolder, const std::vector<std::string>& astrArgs,
                     const std::string& strStdoutPath, const ChildLimit& rcLimit,
                     const RunHooks& rcHooks)
{
  return runProgram(DRAV_INSPECT_PATH, astrArgs, rcFolder, strStdoutPath, rcLimit, rcHooks);
}

std::string analyserLimitUnusable(unsigned long long ullBytes)
{
  const std::string strReason = addressSpaceLimitUnusable(ullBytes);
  if (!strReason.empty())
  {
    return strReason;
  }
  TempFolder      cFolder;
  const RunResult cResult = runAnalyser(cFolder, {}, "", addressSpaceLimit(ullBytes));
  // Without arguments the program exits with 1; a start that fails gives 127, or -1 where a signal
  // ended it.
  if (cResult.iExitStatus != 1)
  {
    return "DRAVAnalyser cannot start under an address-space limit of " + std::to_string(ullBytes) +
           " bytes";
  }
  return "";
}

unsigned long long smallestLimit(unsigned long long ullLow, unsigned long long ullHigh,
                                 unsigned long long                             ullStep,
                                 const std::function<bool(unsigned long long)>& fReached)
{
  EXPECT_FALSE(fReached(ullLow)) << "already reached under " << ullLow << " bytes";
  EXPECT_TRUE(fReached(ullHigh)) << "not reached under " << ullHigh << " bytes";
  // The check stays false at ullLow and true at ullHigh. From 100 to 200 with step 30, reached
  // from 160 on: 150 fails, 175 holds, the gap is 25 and 175 is returned. ullStep has to be at
  // least 1, since a gap of 1 puts the middle back on ullLow.
  while (ullHigh - ullLow > ullStep)
  {
    const unsigned long long ullMiddle = ullLow + (ullHigh - ullLow) / 2;
    (fReached(ullMiddle) ? ullHigh : ullLow) = ullMiddle;
  }
  return ullHigh;
}
