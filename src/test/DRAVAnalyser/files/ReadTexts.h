#ifndef DRAV_FILES_READTEXTS_H
#define DRAV_FILES_READTEXTS_H

#include <string>

#include "BitCountReader.h"
#include "Types.h"

// How the detail lines name a file of whole numbers and a read of it.

// "bit count file "NAME" (layer L, with inter-layer prediction)", or
// "without" where bWith is false.
std::string bitCountFileText(const std::string& rstrName, UInt uiLayer, bool bWith);

// Where a read stopped and why, as the detail lines put it after the file's
// name: "value K on line N: WHAT", WHAT being ""TEXT" is no decimal
// integer", ""TEXT" is outside the 32-bit range" or "cannot read: REASON".
// eResult is the reader's failure.
std::string readFaultText(const BitCountReader& rcReader, BitCountReader::Result eResult);

#endif
