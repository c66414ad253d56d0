#ifndef SAMPLEDIFF_INPUT_H
#define SAMPLEDIFF_INPUT_H

#include <stdbool.h>
#include <stddef.h>
#include <stdio.h>

// One of the two files: its stream and the buffer that holds one frame of it.
typedef struct
{
  FILE*          file;   ///< stream opened "rb"
  const char*    path;   ///< path as typed, for messages
  void*          block;  ///< as allocated
  unsigned char* buffer; ///< one frame, page-aligned inside block
  size_t         got;    ///< bytes the latest read delivered
} Input;

// Allocates the frame buffer; false when memory is short.
bool allocate_frame(Input* input, int frame_size);

// Reads the next frame of both files; both reads are made even when the first comes up short.
// True when both delivered a whole frame.
bool read_pair(Input* test, Input* ref, size_t frame_size);

#endif
