#include "RunAnalyser.h"

RunResult runAnalyser(const TempFolder& rcFolder, const std::vector<std::string>& astrArgs,
                      const std::string& strStdoutPath)
{
  return runProgram(DRAV_ANALYSER_PATH, astrArgs, rcFolder, strStdoutPath);
}

RunResult runAnalyser(const TempFolder& rcFolder, const std::vector<std::string>& astrArgs,
                      const ChildLimit& rcLimit)
{
  return runProgram(DRAV_ANALYSER_PATH, astrArgs, rcFolder, rcLimit);
}
