// samplediff: compares two raw planar YUV 4:2:0 files frame by frame and prints one line for
// every sample that differs.

#include "args.h"
#include "mismatch.h"

#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>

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
  unsigned char* buffer; ///< one frame
  size_t         got;    ///< bytes the latest read delivered
} Input;

static bool limit_reached(int max_count, int mismatches)
{
  return max_count != 0 && mismatches >= max_count;
}

// Reads the next frame of both files; both reads are made even when the first comes up short.
static bool read_pair(Input* test, Input* ref, size_t frame_size)
{
  test->got = fread(test->buffer, 1, frame_size, test->file);
  ref->got = fread(ref->buffer, 1, frame_size, ref->file);
  return test->got == frame_size && ref->got == frame_size;
}

static CompareResult compare(const Args* args, Input* test, Input* ref, int* mismatches,
                             int* frame)
{
  const int    luma = args->width * args->height;
  const int    chroma = luma >> 2;
  const size_t frame_size = (size_t)args->frame_size;

  *mismatches = 0;
  // The limit is tested before each read too, so that nothing is read once the lines are out.
  for (*frame = 0; !limit_reached(args->max_count, *mismatches); ++*frame)
  {
    if (!read_pair(test, ref, frame_size))
    {
      // A short read ends the comparison; only an error, not the end of a file, fails it.
      if (ferror(test->file) || ferror(ref->file))
        return COMPARE_READ_FAILED;
      break;
    }
    for (int j = 0; j < args->frame_size && !limit_reached(args->max_count, *mismatches); j++)
    {
      const unsigned char t = test->buffer[j], r = ref->buffer[j];
      if (t == r)
        continue;
      if (j < luma)
        print_mismatch(*frame, 'Y', j, args->width, t, r, false);
      else if (j < luma + chroma)
        print_mismatch(*frame, 'U', j - luma, args->width / 2, t, r, true);
      else
        print_mismatch(*frame, 'V', j - luma - chroma, args->width / 2, t, r, true);
      ++*mismatches;
    }
    // No use comparing on once standard output refuses the lines.
    if (ferror(stdout))
      return COMPARE_WRITE_FAILED;
  }
  return flush_mismatches() ? COMPARE_DONE : COMPARE_WRITE_FAILED;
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
    fprintf(stderr, "\nFile \"%s\" is shorter (%d frames) than file \"%s\"!\n\n", ref->path,
            frames, test->path);
}

int main(int argc, char** argv)
{
  Args args;
  if (!read_args(argc, argv, &args))
    return 1;

  int   status = 1;
  Input test = {.path = args.test_path}, ref = {.path = args.ref_path};

  test.buffer = malloc((size_t)args.frame_size);
  ref.buffer = test.buffer ? malloc((size_t)args.frame_size) : NULL;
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

  int mismatches, frames;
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
  free(test.buffer);
  free(ref.buffer);
  return status;
}
