#include "args.h"

#include <ctype.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>

int convert_int(const char* text, bool* in_range)
{
  while (isspace((unsigned char)*text))
    text++;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+')
    text++;

  // Magnitude of INT_MIN, the largest that a sign can carry; one past it marks an overflow.
  const int64_t limit = (int64_t)INT_MAX + 1;
  int64_t       value = 0;
  for (; isdigit((unsigned char)*text); text++)
  {
    value = value * 10 + (*text - '0');
    if (value > limit)
      value = limit + 1; // out of range for good: stay there, whatever digits follow
  }

  if (negative)
  {
    *in_range = value <= limit;
    return value <= limit ? (int)-value : INT_MIN;
  }
  *in_range = value <= INT_MAX;
  return value <= INT_MAX ? (int)value : INT_MAX;
}

// Both dimensions must be positive multiples of 16 (macroblock rows and columns), and a frame must
// fit in an int: sizes and counts are 32-bit signed throughout, also on 32-bit Windows.
static bool dimensions_valid(int width, int height, bool width_in_range, bool height_in_range)
{
  if (!width_in_range || !height_in_range)
    return false;
  if (width <= 0 || width % 16 != 0 || height <= 0 || height % 16 != 0)
    return false;
  return (int64_t)width * height / 2 * 3 <= INT_MAX;
}

bool read_args(int argc, char** argv, Args* args)
{
  if (argc != 5 && argc != 6)
  {
    fprintf(stderr, "\nUsage: %s (width) (height) (test.yuv) (ref.yuv) [(max_count)=0]\n\n",
            argv[0]);
    return false;
  }

  bool width_in_range, height_in_range, max_in_range = true;
  args->width = convert_int(argv[1], &width_in_range);
  args->height = convert_int(argv[2], &height_in_range);
  args->max_count = argc == 6 ? convert_int(argv[5], &max_in_range) : 0;
  args->test_path = argv[3];
  args->ref_path = argv[4];

  if (!dimensions_valid(args->width, args->height, width_in_range, height_in_range))
  {
    fprintf(stderr, "\nUnvalid image dimensions %dx%d (width=\"%s\", height=\"%s\")!\n\n",
            args->width, args->height, argv[1], argv[2]);
    return false;
  }
  // A negative limit has no meaning (and would report any files as identical with 0 frames), so
  // it is refused rather than guessed at; so is one beyond the int range.
  if (args->max_count < 0 || !max_in_range)
  {
    fprintf(stderr, "\nUnvalid maximum count %d (max_count=\"%s\")!\n\n", args->max_count, argv[5]);
    return false;
  }

  const int luma = args->width * args->height;
  args->frame_size = luma + (luma >> 2) + (luma >> 2);
  return true;
}
