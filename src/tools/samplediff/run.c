// The whole run of samplediff: refusals, the frame-pair loop and the summary.

#include "run.h"

#include "args.h"
#include "mismatch.h"

#include <limits.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef enum
{
  COMPARE_DONE,         // every whole frame pair compared, or the limit reached
  COMPARE_READ_FAILED,  // a read stopped on an error, not on the end of its file
  COMPARE_WRITE_FAILED, // mismatch lines were lost on standard output
} CompareResult;

typedef struct
{
  FILE*          file;   ///< stream opened "rb"
  const char*    path;   ///< path as typed, for messages
  void*          block;  ///< as allocated
  unsigned char* buffer; ///< one frame, page-aligned inside block
  size_t         got;    ///< bytes the latest read delivered
} Input;

typedef struct
{
  char letter; ///< component: Y, U or V
  int  offset; ///< first byte inside the frame
  int  size;   ///< bytes
  int  width;  ///< samples per row
  bool chroma;
} Plane;

// Equal chunks cost one memcmp; only a chunk that differs is walked byte by byte.
enum
{
  CHUNK = 4096
};

// Frame buffers start on a page boundary. malloc's large blocks start 16 bytes into a page, and
// some CPUs (seen on AMD EPYC) copy from the page cache three times slower into a destination
// just past the source's page offset: reading alone then took longer than cat on both files.
static unsigned char* allocate_frame(void** block, int frame_size)
{
  enum
  {
    PAGE = 4096
  };
  *block = malloc((size_t)frame_size + PAGE);
  if (!*block)
    return NULL;
  const uintptr_t address = (uintptr_t)*block;
  return (unsigned char*)*block + (PAGE - address % PAGE) % PAGE;
}

// Reads the next frame of both files; both reads are made even when the first comes up short.
static bool read_pair(Input* test, Input* ref, size_t frame_size)
{
  test->got = fread(test->buffer, 1, frame_size, test->file);
  ref->got = fread(ref->buffer, 1, frame_size, ref->file);
  return test->got == frame_size && ref->got == frame_size;
}

// Prints the lines of one differing chunk of a plane, row piece by row piece; false once the
// limit is reached.
static bool print_chunk(const Plane* plane, int frame, int from, int to, const unsigned char* t,
                        const unsigned char* r, int max_count, int64_t* mismatches)
{
  RowPlace place = {frame, plane->letter, from / plane->width, plane->width, plane->chroma};
  for (int k = from, column = from % plane->width; k < to; place.row++, column = 0)
  {
    const int count = to - k < plane->width - column ? to - k : plane->width - column;
    // No limit is the same as one that the remaining lines never reach.
    const int most = max_count == 0 ? INT_MAX : (int)(max_count - *mismatches);
    *mismatches += print_row_mismatches(&place, column, count, t + k, r + k, most);
    if (max_count != 0 && *mismatches == max_count)
      return false;
    k += count;
  }
  return true;
}

// Compares a frame pair in storage order; false once the limit is reached. Testing the limit
// after each line is testing it before every byte: only a line changes the count.
static bool compare_frame(const Plane planes[3], const unsigned char* test,
                          const unsigned char* ref, int frame, int max_count, int64_t* mismatches)
{
  for (int p = 0; p < 3; p++)
  {
    const Plane*         plane = &planes[p];
    const unsigned char* t = test + plane->offset;
    const unsigned char* r = ref + plane->offset;
    for (int from = 0; from < plane->size; from += CHUNK)
    {
      const int to = plane->size - from < CHUNK ? plane->size : from + CHUNK;
      if (memcmp(t + from, r + from, (size_t)(to - from)) != 0 &&
          !print_chunk(plane, frame, from, to, t, r, max_count, mismatches))
        return false;
    }
  }
  return true;
}

static CompareResult compare(const Args* args, Input* test, Input* ref, int64_t* mismatches,
                             int* frame)
{
  const int   luma = args->width * args->height;
  const int   chroma = luma >> 2;
  const Plane planes[3] = {
      {'Y', 0, luma, args->width, false},
      {'U', luma, chroma, args->width / 2, true},
      {'V', luma + chroma, chroma, args->width / 2, true},
  };

  // 64 bits: with no limit the count can pass the int range on long files.
  *mismatches = 0;
  start_mismatches();
  for (*frame = 0; read_pair(test, ref, (size_t)args->frame_size); ++*frame)
  {
    const int64_t before = *mismatches;
    const bool    go_on =
        compare_frame(planes, test->buffer, ref->buffer, *frame, args->max_count, mismatches);
    // A frame's lines go out when it is done: a terminal shows them frame by frame, and an
    // interrupted run keeps them. No use comparing on once standard output refuses them.
    if (!go_on || (*mismatches != before && !flush_mismatches()))
      break;
  }
  // The lines made so far go out even when a read failed after them.
  const bool written = flush_mismatches();
  // A short read ends the comparison; only an error, not the end of a file, fails it.
  if (ferror(test->file) || ferror(ref->file))
    return COMPARE_READ_FAILED;
  return written ? COMPARE_DONE : COMPARE_WRITE_FAILED;
}

static void print_summary(const Input* test, const Input* ref, int frames)
{
  if (test->got == ref->got)
    fprintf(stderr, "\nFiles \"%s\" and \"%s\" are identical (%d frames)!\n\n", test->path,
            ref->path, frames);
  else if (test->got < ref->got)
    fprintf(stderr, "\nFile \"%s\" is shorter (%d frames) than file \"%s\"!\n\n", test->path,
            frames, ref->path);
  else
    fprintf(stderr, "\nFile \"%s\" is shorter (%d frames) than file \"%s\"!\n\n", ref->path, frames,
            test->path);
}

int samplediff_run(int argc, char** argv)
{
  Args args;
  if (!read_args(argc, argv, &args))
    return 1;

  int   status = 1;
  Input test = {.path = args.test_path}, ref = {.path = args.ref_path};

  test.buffer = allocate_frame(&test.block, args.frame_size);
  ref.buffer = test.buffer ? allocate_frame(&ref.block, args.frame_size) : NULL;
  if (!ref.buffer)
  {
    fprintf(stderr, "\nMemory exceeded!\n\n");
    goto end;
  }
  // The reference file is not tried once the test file is refused.
  Input* const inputs[] = {&test, &ref};
  for (int i = 0; i < 2; i++)
  {
    inputs[i]->file = fopen(inputs[i]->path, "rb");
    if (!inputs[i]->file)
    {
      fprintf(stderr, "\nCannot open file \"%s\"!\n\n", inputs[i]->path);
      goto end;
    }
  }

  int64_t mismatches;
  int     frames;
  switch (compare(&args, &test, &ref, &mismatches, &frames))
  {
  case COMPARE_READ_FAILED:
    fprintf(stderr, "\nCannot read file \"%s\"!\n\n", ferror(test.file) ? test.path : ref.path);
    break;
  case COMPARE_WRITE_FAILED:
    fprintf(stderr, "\nCannot write to standard output!\n\n");
    break;
  case COMPARE_DONE:
    if (mismatches == 0)
      print_summary(&test, &ref, frames);
    status = 0;
    break;
  }

end:
  if (test.file)
    fclose(test.file);
  if (ref.file)
    fclose(ref.file);
  free(test.block);
  free(ref.block);
  return status;
}
