#ifndef DRAV_SETTINGCHECKS_H
#define DRAV_SETTINGCHECKS_H

#include "DRAVParameters.h"

// Mistakes in a configuration that DRAVAnalyser reads without a word, each
// one finding on standard error naming the file, the line and the value.
// They return how many they found.

// Before the analyser's checks: a value that the reader took only the start
// of ("59.94" read as 59, "1,05" as 1), and a ratio of 2 or more of an
// enhancement layer, likely a percentage ("5" for 1.05).
UInt checkWrittenValues(DRAVParameters& rcParameters);

// After the label: one file named for both bit counts of an enhancement
// layer, which makes every shared picture drop prediction at no cost. The
// base layer has no layer below and may name one file twice.
UInt checkOneFileForBoth(DRAVParameters& rcParameters);

#endif
