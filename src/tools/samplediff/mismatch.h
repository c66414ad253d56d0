#ifndef SAMPLEDIFF_MISMATCH_H
#define SAMPLEDIFF_MISMATCH_H

#include <stdbool.h>

// Where a run of samples lies: one row of one plane of one frame.
typedef struct
{
  int  frame;       ///< frame index, from 0
  char component;   ///< Y, U or V
  int  row;         ///< row inside the plane
  int  plane_width; ///< samples per row of the plane
  bool chroma;      ///< 8x8 macroblocks instead of 16x16
} RowPlace;

// Starts the lines of a run: nothing held, no earlier write failure, block size chosen for
// what standard output is now.
void start_mismatches(void);

// Holds one mismatch line for the sample at `position` (counted from the plane's first byte) of a
// plane `plane_width` samples wide.
void print_mismatch(int frame, char component, int position, int plane_width, unsigned char test,
                    unsigned char ref, bool chroma);

// Holds a line for every sample that differs among the `count` samples of the row from `column`
// on (test[0] and ref[0] being that column), stopping after `most` lines; returns how many.
int print_row_mismatches(const RowPlace* place, int column, int count, const unsigned char* test,
                         const unsigned char* ref, int most);

// Hands every line held so far to standard output; false once any line of the run could not be
// written.
bool flush_mismatches(void);

#endif
