#ifndef DRAV_INSPECTION_H
#define DRAV_INSPECTION_H

#include <cstdio>

#include "Types.h"

// The whole inspection of a configuration, in the order DRAVAnalyser runs:
// reading it, the checks of its values that the analyser does not make, the
// analyser's checks, the label, the files' roles, the bit count files and
// their lengths, then every enhancement layer into the table. It stops where
// the analyser would stop. pcLabel is null without a label. Returns how many
// findings it printed on standard error.
UInt inspect(const Char* pcConfigFile, const Char* pcLabel, FILE* pTable);

#endif
