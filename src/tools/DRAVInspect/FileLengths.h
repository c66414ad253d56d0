#ifndef DRAV_FILELENGTHS_H
#define DRAV_FILELENGTHS_H

#include "DRAVAnalyser.h"
#include "DRAVParameters.h"

// The values each bit count file holds against the pictures its layer has
// (the frame count over the layer's step, rounded up), counted with the
// analyser's own reader, each mismatch one finding on standard error: a
// file with fewer values, whose last pictures the analyser reads as 0; one
// with more, whose rest it never reads; and a frame count that is the
// number of a layer's pictures rather than of the input's frames. Files
// that are no regular files (a FIFO) are not read again. Needs the analyser
// loaded, which has checked the settings and read the files; returns how
// many findings it printed.
UInt checkFileLengths(DRAVParameters& rcParameters, DRAVAnalyser& rcAnalyser);

#endif
