#ifndef DRAV_DIAGNOSTICS_H
#define DRAV_DIAGNOSTICS_H

#include <string>

#include "AnalyserLibrary.h"

// Details for the user on standard error, beside the fixed texts on standard
// output that scripts match: which file, where in it, what could not be had.
// Each line is the program's name, ": " and the text (reportDetail and
// setProgramName, which the companions use too, are in AnalyserLibrary.h).

// "<program>: cannot allocate <bytes> bytes for <what>".
void reportOutOfMemory(const char* pcWhat, unsigned long long ullBytes);

// A tolerable ratio as the details show it: "%g", so 1.05 and not 1.050000.
std::string ratioText(float fRatio);

#endif
