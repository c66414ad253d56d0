#ifndef SAMPLEDIFF_ARGS_H
#define SAMPLEDIFF_ARGS_H

#include <stdbool.h>

typedef struct
{
  int         width;      ///< picture width in luma samples
  int         height;     ///< picture height in luma rows
  int         max_count;  ///< most mismatch lines to print, 0 for no limit
  int         frame_size; ///< bytes of one 4:2:0 frame, 1.5 x width x height
  const char* test_path;  ///< test file, as typed
  const char* ref_path;   ///< reference file, as typed
} Args;

// Converts like atoi, which it matches for every text whose number fits in an int. atoi leaves
// larger numbers undefined; here they clamp to INT_MIN or INT_MAX and *in_range turns false.
int convert_int(const char* text, bool* in_range);

// Fills args from the command line, or prints the refusal on standard error and returns false.
// Refusals in order: argument count, dimensions, maximum count.
bool read_args(int argc, char** argv, Args* args);

#endif
