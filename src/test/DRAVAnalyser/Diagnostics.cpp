/*
 * Writes detail lines to standard error through reportDetail, which puts the program name first,
 * and formats short texts. The name and the out-of-memory status are process-wide and affect only
 * later reports.
 */
#include "Diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace
{
const char* g_pcProgramName = "DRAVAnalyser";
int         g_iOutOfMemoryStatus = -1; ///< -1: the caller's check decides
} // namespace

const char* const PAST_32_BITS_ADVICE =
    "split the sequence into shorter runs, or give the bits of every file in a coarser unit, "
    "such as bytes";

void setProgramName(const char* pcName)
{
  // Only the pointer is kept, so the string must outlive every later report.
  g_pcProgramName = pcName;
}

void reportDetail(const char* pcFormat, ...)
{
  va_list args;
  va_start(args, pcFormat);
  fprintf(stderr, "%s: ", g_pcProgramName);
  vfprintf(stderr, pcFormat, args);
  fputc('\n', stderr);
  va_end(args);
}

void reportWarnings(const std::vector<std::string>& rastrWarnings)
{
  for (const std::string& rstrWarning : rastrWarnings)
  {
    // Passed as an argument, so a percent sign in a warning prints unchanged.
    reportDetail("warning: %s", rstrWarning.c_str());
  }
}

void reportOutOfMemory(const char* pcWhat, unsigned long long ullBytes)
{
  reportDetail("cannot allocate %llu bytes for %s", ullBytes, pcWhat);
  if (g_iOutOfMemoryStatus >= 0)
  {
    // With a status of 0 or more, control never returns to the caller.
    exit(g_iOutOfMemoryStatus);
  }
}

void endOnOutOfMemory(int iStatus)
{
  g_iOutOfMemoryStatus = iStatus;
}

std::string countOf(unsigned long long ullCount, const char* pcThing)
{
  return std::to_string(ullCount) + " " + pcThing + (ullCount == 1 ? "" : "s");
}

std::string ratioText(float fRatio)
{
  char acText[32];
  // 1.05f widens to about 1.04999995; six significant digits give 1.05 again.
  snprintf(acText, sizeof(acText), "%g", static_cast<double>(fRatio));
  return acText;
}
