#ifndef DRAV_ENCODEVP9_IVFWRITER_H
#define DRAV_ENCODEVP9_IVFWRITER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "Types.h"

// The IVF container as vpxenc writes it: a 32-byte file header, then each
// frame's size and time stamp (12 bytes) before its bytes.
void writeIvfHeader(FILE* pFile, UInt uiWidth, UInt uiHeight, UInt uiRateNum, UInt uiRateDen,
                    UInt uiFrames);
void writeIvfFrame(FILE* pFile, const unsigned char* pucData, size_t uiBytes, uint64_t uiPts);

#endif
