#include "RunAnalyser.h"

RunResult runAnalyser(const TempFolder& rcFolder, const std::vector<std::string>& astrArgs,
                      const std::string& strStdoutPath, unsigned long long ullAddressSpace)
{
  return runProgram(DRAV_ANALYSER_PATH, astrArgs, rcFolder, strStdoutPath, ullAddressSpace);
}
