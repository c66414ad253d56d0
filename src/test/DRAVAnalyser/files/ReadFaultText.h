#ifndef DRAV_FILES_READFAULTTEXT_H
#define DRAV_FILES_READFAULTTEXT_H

#include <string>

#include "BitCountReader.h"

// Where a read of a file of whole numbers stopped and why, as the detail
// lines put it after the file's name: "value K on line N: WHAT", WHAT being
// ""TEXT" is no decimal integer", ""TEXT" is outside the 32-bit range" or
// "cannot read: REASON". eResult is the reader's failure.
std::string readFaultText(const BitCountReader& rcReader, BitCountReader::Result eResult);

#endif
