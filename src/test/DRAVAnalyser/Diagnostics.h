#ifndef DRAV_DIAGNOSTICS_H
#define DRAV_DIAGNOSTICS_H

#include <string>
#include <vector>

#include "AnalyserLibrary.h"

// Details for the user on standard error, beside the fixed texts on standard
// output that scripts match: which file, where in it, what could not be had.
// Each line is the program's name, ": " and the text (reportDetail and
// setProgramName, which the companions use too, are in AnalyserLibrary.h).

// "<program>: warning: <text>", one line per text: what the analyser takes
// without a word on standard output and tells here.
void reportWarnings(const std::vector<std::string>& rastrWarnings);

// What to do about bits beyond 32 bits, after the detail line that names them.
extern const char* const PAST_32_BITS_ADVICE;

// "<program>: cannot allocate <bytes> bytes for <what>".
void reportOutOfMemory(const char* pcWhat, unsigned long long ullBytes);

// "1 value", "2 values": a count and its thing, plural but for 1.
std::string countOf(unsigned long long ullCount, const char* pcThing);

// A tolerable ratio as the details show it: "%g", so 1.05 and not 1.050000.
std::string ratioText(float fRatio);

#endif
