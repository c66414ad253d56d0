#ifndef SAMPLEDIFF_COMPARE_H
#define SAMPLEDIFF_COMPARE_H

#include "args.h"
#include "input.h"
#include "mismatch.h"

#include <stdint.h>

typedef enum
{
  COMPARE_DONE,         // every whole frame pair compared, or the limit reached
  COMPARE_READ_FAILED,  // a read stopped on an error, not on the end of its file
  COMPARE_WRITE_FAILED, // mismatch lines were lost on their stream
} CompareResult;

// What a comparison has counted. 64 bits: long files pass the int range in frames (2^31 frames
// of 16x16 are 825 GB) and, with no limit, sooner in lines.
typedef struct
{
  int64_t frames; ///< whole frame pairs read; while a pair is compared, its index
  int64_t lines;  ///< mismatch lines printed
} Tally;

// Compares the frame pairs of both open inputs in storage order, from where they stand to the
// first short read or the limit, counting on from `tally` (zero for a whole run).
CompareResult compare(const Args* args, Input* test, Input* ref, MismatchPrinter* printer,
                      Tally* tally);

#endif
