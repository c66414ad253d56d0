#ifndef DRAV_DIAGNOSTICS_H
#define DRAV_DIAGNOSTICS_H

#include <string>

// Details for the user on standard error, beside the fixed texts on standard
// output that scripts match: which file, where in it, what could not be had.
// Each call writes one line, the program's name, ": " and the text.
void reportDetail(const char* pcFormat, ...) __attribute__((format(printf, 1, 2)));

// The name the detail lines begin with, "DRAVAnalyser" unless a program that
// shares the library names itself, once, before anything is reported.
void setProgramName(const char* pcName);

// "<program>: cannot allocate <bytes> bytes for <what>".
void reportOutOfMemory(const char* pcWhat, unsigned long long ullBytes);

// A tolerable ratio as the details show it: "%g", so 1.05 and not 1.050000.
std::string ratioText(float fRatio);

#endif
