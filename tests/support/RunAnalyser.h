#ifndef DRAV_SUPPORT_RUNANALYSER_H
#define DRAV_SUPPORT_RUNANALYSER_H

#include <string>
#include <vector>

#include "RunProgram.h"

// Runs DRAVAnalyser of this build in the folder.
RunResult runAnalyser(const TempFolder& rcFolder, const std::vector<std::string>& astrArgs,
                      const std::string& strStdoutPath = "",
                      const ChildLimit&  rcLimit = ChildLimit{},
                      const RunHooks&    rcHooks = RunHooks{});

// Runs DRAVInspect of this build in the folder.
RunResult runInspect(const TempFolder& rcFolder, const std::vector<std::string>& astrArgs);

// Why a run of DRAVAnalyser under an address-space limit of ullBytes tells
// nothing here ("" where it does): the reasons of addressSpaceLimitUnusable,
// or a program that cannot even print its usage text under that limit.
std::string analyserLimitUnusable(unsigned long long ullBytes);

#endif
