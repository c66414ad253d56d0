// Unit tables for samplediff's argument conversion and mismatch line, which the end-to-end cases
// cannot reach cheaply (numbers far beyond any fixture, macroblock indices past six digits).
//
//   samplediff_unit conversion | mismatch-line SCRATCH_DIR | row-runs SCRATCH_DIR

#include "args.h"
#include "mismatch.h"
#include "testutil.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct
{
  const char* why;
  const char* text;
} AtoiCase;

// In-range texts convert exactly as the C library's atoi does.
static const AtoiCase as_atoi[] = {
    {"plain number", "176"},
    {"leading blanks, tab and line end", " \t\n\v\f\r 32"},
    {"plus sign", "+48"},
    {"minus sign", "-16"},
    {"minus zero", "-0"},
    {"digits then letters", "16abc"},
    {"exponent is not read", "1e3"},
    {"hexadecimal prefix is not read", "0x20"},
    {"no digits at all", "abc"},
    {"empty text", ""},
    {"sign without digits", "-"},
    {"two signs", "+-5"},
    {"blank between sign and digits", "- 5"},
    {"largest int", "2147483647"},
    {"smallest int", "-2147483648"},
    {"many leading zeros", "000000000000000000000000000000000123"},
    {"digits after a blank are not read", "12 34"},
};

typedef struct
{
  const char* why;
  const char* text;
  int         clamped;
} RangeCase;

static const RangeCase out_of_range[] = {
    {"one past the largest int", "2147483648", INT_MAX},
    {"one below the smallest int", "-2147483649", INT_MIN},
    {"twenty digits", "99999999999999999999", INT_MAX},
    {"twenty digits, negative", "-99999999999999999999", INT_MIN},
    {"2^32, which wraps to 0 in 32 bits", "4294967296", INT_MAX},
    {"2^64 + 16, which wraps to 16 in 64 bits", "18446744073709551632", INT_MAX},
};

static int test_conversion(void)
{
  int failures = 0;
  for (size_t i = 0; i < sizeof(as_atoi) / sizeof(as_atoi[0]); i++)
  {
    bool      in_range = false;
    const int value = convert_int(as_atoi[i].text, &in_range);
    if (value != atoi(as_atoi[i].text) || !in_range)
    {
      printf("%s: \"%s\" gave %d (in range %d), atoi %d\n", as_atoi[i].why, as_atoi[i].text, value,
             in_range, atoi(as_atoi[i].text));
      failures++;
    }
  }
  for (size_t i = 0; i < sizeof(out_of_range) / sizeof(out_of_range[0]); i++)
  {
    bool      in_range = true;
    const int value = convert_int(out_of_range[i].text, &in_range);
    if (value != out_of_range[i].clamped || in_range)
    {
      printf("%s: \"%s\" gave %d (in range %d), expected %d out of range\n", out_of_range[i].why,
             out_of_range[i].text, value, in_range, out_of_range[i].clamped);
      failures++;
    }
  }
  return failures;
}

typedef struct
{
  const char*   why;
  int           frame;
  char          component;
  int           position;
  int           plane_width;
  unsigned char test, ref;
  bool          chroma;
  int           row, column, macroblock; ///< worked out by hand
} LineCase;

// Printed in this order: a row may follow on from the one above it.
static const LineCase lines[] = {
    {"first luma sample", 0, 'Y', 0, 16, 1, 0, false, 0, 0, 0},
    {"luma, second macroblock row", 3, 'Y', 16 * 176 + 17, 176, 0, 255, false, 16, 17, 12},
    {"chroma macroblocks are 8 wide", 3, 'U', 8 * 88 + 17, 88, 255, 254, true, 8, 17, 13},
    {"frame, row, column and macroblock at their full widths", 9999, 'Y', 9999 * 10000 + 9999,
     10000, 255, 255, false, 9999, 9999, 624 * 625 + 624},
    {"small macroblock index right after a six-digit one", 9999, 'U', 3 * 5000 + 7, 5000, 1, 2,
     true, 3, 7, 0},
    {"frame, row and column one digit wider", 10000, 'Y', 10000 * 10016 + 10000, 10016, 7, 8, false,
     10000, 10000, 625 * 626 + 625},
    {"macroblock index past six digits", 12, 'Y', 40000 * 40000 + 39999, 40000, 9, 10, false, 40000,
     39999, 2500 * 2500 + 2499},
    {"largest frame index", INT_MAX, 'U', 1, 8, 100, 10, true, 0, 1, 0},
    {"the common layout again after wide lines", 9999, 'V', 100 * 16 + 9, 16, 0, 1, true, 100, 9,
     12 * 2 + 1},
};

static int test_mismatch_line(const char* scratch)
{
  char path[1024];
  snprintf(path, sizeof(path), "%s/mismatch-lines.txt", scratch);
  // The program writes to standard output; catch it in a file, text mode as in a real run.
  if (!freopen(path, "w", stdout))
  {
    fprintf(stderr, "cannot write \"%s\"\n", path);
    return 1;
  }
  start_mismatches();
  const size_t count = sizeof(lines) / sizeof(lines[0]);
  for (size_t i = 0; i < count; i++)
    print_mismatch(lines[i].frame, lines[i].component, lines[i].position, lines[i].plane_width,
                   lines[i].test, lines[i].ref, lines[i].chroma);
  const bool flushed = flush_mismatches();
  fclose(stdout);

  Bytes actual = read_whole_file(path);
  int   failures = !flushed;
  if (!flushed)
    fprintf(stderr, "flush_mismatches failed\n");

  size_t at = 0;
  for (size_t i = 0; i < count; i++)
  {
    char      expected_line[200];
    const int size = snprintf(expected_line, sizeof(expected_line),
                              "FRM=%4d COMP=%c POS=(%4d,%4d) MB=%6d  ==>  test=%3d != ref=%3d\n",
                              lines[i].frame, lines[i].component, lines[i].row, lines[i].column,
                              lines[i].macroblock, lines[i].test, lines[i].ref);
    Bytes     expected = platform_text(expected_line, (size_t)size);
    Bytes     got = {actual.data ? actual.data + at : NULL, 0};
    if (actual.data)
    {
      // This line's share of the output: up to and including its line end.
      while (at + got.size < actual.size && got.data[got.size++] != '\n')
        ;
      at += got.size;
    }
    // same_bytes reports to standard output, which is the capture file here; redirect by hand.
    if (!got.data || got.size != expected.size || memcmp(got.data, expected.data, got.size) != 0)
    {
      fprintf(stderr, "%s:\n  expected \"%.*s\"\n  actual   \"%.*s\"\n", lines[i].why,
              (int)expected.size - 1, expected.data, got.data ? (int)got.size - 1 : 0,
              got.data ? got.data : "");
      failures++;
    }
    free(expected.data);
  }
  if (actual.data && at != actual.size)
  {
    fprintf(stderr, "%lu bytes more than the lines\n", (unsigned long)(actual.size - at));
    failures++;
  }
  free(actual.data);
  return failures;
}

typedef struct
{
  const char* why;
  RowPlace    place;
  int         column, count;
  int         differ_every; ///< every n-th sample of the run differs, from its first
  int         most;
} RowCase;

// Runs of one row, printed in this order; the expected lines come from the line format with the
// macroblock worked out as row / size x (plane width / size) + column / size, size 16 in Y and 8
// in U and V.
static const RowCase row_runs[] = {
    {"every other sample over three luma macroblocks", {2, 'Y', 5, 64, false}, 10, 30, 2, INT_MAX},
    {"limit inside a macroblock", {2, 'Y', 5, 64, false}, 10, 30, 1, 3},
    {"chroma macroblocks of 8, every sample", {0, 'U', 9, 32, true}, 4, 12, 1, INT_MAX},
    {"frame wider than four digits, lines widen", {10000, 'V', 0, 32, true}, 6, 4, 1, INT_MAX},
    {"column reaching 10000, lines widen", {1, 'Y', 0, 10016, false}, 9998, 3, 1, INT_MAX},
    {"the common layout again", {1, 'Y', 0, 16, false}, 0, 16, 5, INT_MAX},
};

static int test_row_mismatches(const char* scratch)
{
  char path[1024];
  snprintf(path, sizeof(path), "%s/row-runs.txt", scratch);
  if (!freopen(path, "w", stdout))
  {
    fprintf(stderr, "cannot write \"%s\"\n", path);
    return 1;
  }
  const size_t count = sizeof(row_runs) / sizeof(row_runs[0]);
  char         expected[8192];
  size_t       expected_size = 0;
  int          failures = 0;
  start_mismatches();
  for (size_t i = 0; i < count; i++)
  {
    const RowCase* c = &row_runs[i];
    unsigned char  test[64], ref[64];
    int            wanted_lines = 0;
    for (int k = 0; k < c->count; k++)
    {
      test[k] = (unsigned char)(200 + k);
      ref[k] = (unsigned char)(k % c->differ_every == 0 ? k : 200 + k);
      if (test[k] == ref[k] || wanted_lines == c->most)
        continue;
      const int column = c->column + k, size = c->place.chroma ? 8 : 16;
      const int macroblock = c->place.row / size * (c->place.plane_width / size) + column / size;
      expected_size += (size_t)snprintf(
          expected + expected_size, sizeof(expected) - expected_size,
          "FRM=%4d COMP=%c POS=(%4d,%4d) MB=%6d  ==>  test=%3d != ref=%3d\n", c->place.frame,
          c->place.component, c->place.row, column, macroblock, test[k], ref[k]);
      wanted_lines++;
    }
    const int printed = print_row_mismatches(&c->place, c->column, c->count, test, ref, c->most);
    if (printed != wanted_lines)
    {
      fprintf(stderr, "%s: %d lines counted, %d expected\n", c->why, printed, wanted_lines);
      failures++;
    }
  }
  failures += !flush_mismatches();
  fclose(stdout);

  Bytes      actual = read_whole_file(path);
  Bytes      wanted = platform_text(expected, expected_size);
  const bool same = actual.data && actual.size == wanted.size &&
                    memcmp(actual.data, wanted.data, wanted.size) == 0;
  if (!same)
  {
    fprintf(stderr, "lines differ:\n--- expected\n%.*s--- actual\n%.*s", (int)wanted.size,
            wanted.data, actual.data ? (int)actual.size : 0, actual.data ? actual.data : "");
    failures++;
  }
  free(actual.data);
  free(wanted.data);
  return failures;
}

int main(int argc, char** argv)
{
  if (argc == 2 && strcmp(argv[1], "conversion") == 0)
    return test_conversion() != 0;
  if (argc == 3 && strcmp(argv[1], "mismatch-line") == 0)
    return test_mismatch_line(argv[2]) != 0;
  if (argc == 3 && strcmp(argv[1], "row-runs") == 0)
    return test_row_mismatches(argv[2]) != 0;
  fprintf(stderr, "usage: %s conversion | mismatch-line SCRATCH_DIR | row-runs SCRATCH_DIR\n",
          argv[0]);
  return 1;
}
