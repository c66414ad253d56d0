#ifndef DRAV_INSPECTION_H
#define DRAV_INSPECTION_H

#include <cstdio>

#include "AnalyserLibrary.h"

// The whole inspection of a configuration, in the order DRAVAnalyser runs:
// reading it, what the analyser takes without a word in its values, the
// analyser's checks, the label and where it lands, one file for both counts,
// the files' roles, the bit count files and their lengths, the decision
// lists, then every enhancement layer into the table. It stops where the
// analyser would stop. pcLabel is null without a label. Returns how many
// findings it printed on standard error.
UInt inspect(const Char* pcConfigFile, const Char* pcLabel, FILE* pTable);

#endif
