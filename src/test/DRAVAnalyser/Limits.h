#ifndef DRAV_LIMITS_H
#define DRAV_LIMITS_H

#include "Types.h"

// Bounds of a run that keep every table and every sum inside what the
// machine and 32-bit arithmetic can hold.
const UInt MAX_LAYER_NUM = 6;
const UInt MAX_FRAME_NUM = 1u << 24; // about three days at 60 pictures per second
const UInt MAX_NAME_LENGTH = 1023;

#endif
