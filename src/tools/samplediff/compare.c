// The frame-pair loop: equal chunks cost one memcmp, and only a chunk that differs is walked.

#include "compare.h"

#include <limits.h>
#include <string.h>

typedef struct
{
  char letter; ///< component: Y, U or V
  int  offset; ///< first byte inside the frame
  int  size;   ///< bytes
  int  width;  ///< samples per row
  bool chroma;
} Plane;

enum
{
  CHUNK = 4096
};

// Prints the lines of one differing chunk of a plane, row piece by row piece; false once the
// limit is reached.
static bool print_chunk(MismatchPrinter* printer, const Plane* plane, int64_t frame, int from,
                        int to, const unsigned char* t, const unsigned char* r, int max_count,
                        int64_t* lines)
{
  RowPlace place = {frame, plane->letter, from / plane->width, plane->width, plane->chroma};
  for (int k = from, column = from % plane->width; k < to; place.row++, column = 0)
  {
    const int count = to - k < plane->width - column ? to - k : plane->width - column;
    // No limit is the same as one that the remaining lines never reach.
    const int most = max_count == 0 ? INT_MAX : (int)(max_count - *lines);
    *lines += print_row_mismatches(printer, &place, column, count, t + k, r + k, most);
    if (max_count != 0 && *lines == max_count)
      return false;
    k += count;
  }
  return true;
}

// Compares a frame pair in storage order; false once the limit is reached. Testing the limit
// after each line is testing it before every byte: only a line changes the count.
static bool compare_frame(MismatchPrinter* printer, const Plane planes[3],
                          const unsigned char* test, const unsigned char* ref, int64_t frame,
                          int max_count, int64_t* lines)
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
          !print_chunk(printer, plane, frame, from, to, t, r, max_count, lines))
        return false;
    }
  }
  return true;
}

CompareResult compare(const Args* args, Input* test, Input* ref, MismatchPrinter* printer,
                      Tally* tally)
{
  const int   luma = args->width * args->height;
  const int   chroma = luma >> 2;
  const Plane planes[3] = {
      {'Y', 0, luma, args->width, false},
      {'U', luma, chroma, args->width / 2, true},
      {'V', luma + chroma, chroma, args->width / 2, true},
  };

  for (; read_pair(test, ref, (size_t)args->frame_size); tally->frames++)
  {
    const int64_t before = tally->lines;
    const bool    go_on = compare_frame(printer, planes, test->buffer, ref->buffer, tally->frames,
                                        args->max_count, &tally->lines);
    // A frame's lines go out when it is done: a terminal shows them frame by frame, and an
    // interrupted run keeps them. No use comparing on once the stream refuses them.
    if (!go_on || (tally->lines != before && !flush_mismatches(printer)))
      break;
  }
  // The lines made so far go out even when a read failed after them.
  const bool written = flush_mismatches(printer);
  // A short read ends the comparison; only an error, not the end of a file, fails it.
  if (ferror(test->file) || ferror(ref->file))
    return COMPARE_READ_FAILED;
  return written ? COMPARE_DONE : COMPARE_WRITE_FAILED;
}
