#ifndef DRAV_SUPPORT_RUNANALYSER_H
#define DRAV_SUPPORT_RUNANALYSER_H

#include <functional>
#include <string>
#include <vector>

#include "RunProgram.h"

// Where DRAVAnalyser of this build is.
std::string analyserProgram();

// Runs DRAVAnalyser of this build in the folder.
RunResult runAnalyser(const TempFolder& rcFolder, const std::vector<std::string>& astrArgs,
                      const std::string& strStdoutPath = "",
                      const ChildLimit&  rcLimit = ChildLimit{},
                      const RunHooks&    rcHooks = RunHooks{});

// Runs DRAVInspect of this build in the folder, as runAnalyser runs the analyser.
RunResult runInspect(const TempFolder& rcFolder, const std::vector<std::string>& astrArgs,
                     const std::string& strStdoutPath = "",
                     const ChildLimit&  rcLimit = ChildLimit{},
                     const RunHooks&    rcHooks = RunHooks{});

// Why a run of DRAVAnalyser under an address-space limit of ullBytes tells
// nothing here ("" where it does): the reasons of addressSpaceLimitUnusable,
// or a program that cannot even print its usage text under that limit.
std::string analyserLimitUnusable(unsigned long long ullBytes);

// The smallest address-space limit, to within ullStep, at which
// fReached(limit) holds, fReached being false at ullLow and true at ullHigh
// (each checked: the test fails otherwise) and never false above a limit at
// which it is true: how far a run gets with that much memory.
unsigned long long smallestLimit(unsigned long long ullLow, unsigned long long ullHigh,
                                 unsigned long long                             ullStep,
                                 const std::function<bool(unsigned long long)>& fReached);

#endif
