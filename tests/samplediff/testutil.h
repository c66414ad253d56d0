#ifndef SAMPLEDIFF_TESTUTIL_H
#define SAMPLEDIFF_TESTUTIL_H

#include <stdbool.h>
#include <stddef.h>

typedef struct
{
  char*  data;
  size_t size;
} Bytes;

// The whole file as bytes; data is NULL when it cannot be read.
Bytes read_whole_file(const char* path);

// What a program of this platform writes for `text` through a text-mode stream: Windows turns
// every "\n" into "\r\n", Linux writes it unchanged.
Bytes platform_text(const char* text, size_t size);

// True when both are the same bytes; otherwise prints, under `what`, where they first part.
bool same_bytes(const char* what, Bytes expected, Bytes actual);

// Makes the folder if it is not there and makes it the current one; false when that fails.
bool enter_directory(const char* path);

#endif
