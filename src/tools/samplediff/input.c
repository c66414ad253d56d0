#include "input.h"

#include <stdint.h>
#include <stdlib.h>

// Frame buffers start on a page boundary. malloc's large blocks start 16 bytes into a page, and
// some CPUs (seen on AMD EPYC) copy from the page cache three times slower into a destination
// just past the source's page offset: reading alone then took longer than cat on both files.
bool allocate_frame(Input* input, int frame_size)
{
  enum
  {
    PAGE = 4096
  };
  input->block = malloc((size_t)frame_size + PAGE);
  if (!input->block)
    return false;
  const uintptr_t address = (uintptr_t)input->block;
  input->buffer = (unsigned char*)input->block + (PAGE - address % PAGE) % PAGE;
  return true;
}

bool read_pair(Input* test, Input* ref, size_t frame_size)
{
  test->got = fread(test->buffer, 1, frame_size, test->file);
  ref->got = fread(ref->buffer, 1, frame_size, ref->file);
  return test->got == frame_size && ref->got == frame_size;
}
