/*
 * Sends each detail line straight to standard error behind one program name that the whole process
 * shares.
 */
#include "Diagnostics.h"

#include <cstdarg>
#include <cstdio>

namespace
{
const char* g_pcProgramName = "DRAVAnalyser";
} // namespace

void setProgramName(const char* pcName)
{
  // Only the pointer is kept, so the text must stay valid for every later report.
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

void reportOutOfMemory(const char* pcWhat, unsigned long long ullBytes)
{
  reportDetail("cannot allocate %llu bytes for %s", ullBytes, pcWhat);
}

std::string ratioText(float fRatio)
{
  char acText[32];
  snprintf(acText, sizeof(acText), "%g", static_cast<double>(fRatio));
  return acText;
}
