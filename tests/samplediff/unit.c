// Unit tables for samplediff's argument conversion, mismatch lines, frame counter and summary,
// which the end-to-end cases cannot reach cheaply (numbers far beyond any fixture, macroblock
// indices past six digits, frame counts past 2^31, which would take files of 825 GB).
// Every row starts a line formatter of its own, so no row depends on the rows before it.
//
//   samplediff_unit conversion | decimal
//   samplediff_unit mismatch-line | row-runs | frame-counter | summary   SCRATCH_DIR

#include "SampleDiffLine.h"
#include "args.h"
#include "compare.h"
#include "decimal.h"
#include "input.h"
#include "mismatch.h"
#include "summary.h"
#include "testutil.h"

#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// A row carries no expected value: test_conversion asks atoi for it at run time. Each text must
// therefore stay within the int range, because atoi is undefined beyond it; such texts belong in
// out_of_range.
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

// Texts that atoi cannot judge, so the expected result is written in the row.
typedef struct
{
  const char* why;
  const char* text;
  // The int limit on the side where the text lies, returned while in_range is cleared.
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

// Returns the number of failing rows, each reported with its label, so one bad row does not hide
// the next.
static int test_conversion(void)
{
  int failures = 0;
  for (size_t i = 0; i < sizeof(as_atoi) / sizeof(as_atoi[0]); i++)
  {
    // Starts as the opposite of what the row expects, so a convert_int that leaves the flag unset
    // fails the row. The second loop starts from true for the same reason.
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

// The expected text is a literal, so the check does not depend on the C library's own 64-bit
// formatting.
typedef struct
{
  const char* why;
  int64_t     value;
  // The least number of columns; 0 asks for no padding at all.
  int         width;
  const char* text;
} DecimalCase;

// As printf's "%*d" writes them: right-aligned, never cut.
static const DecimalCase decimals[] = {
    {"zero in four columns", 0, 4, "   0"},
    {"four digits fill four columns", 9999, 4, "9999"},
    {"five digits widen four columns", 10000, 4, "10000"},
    {"minus one in four columns", -1, 4, "  -1"},
    {"largest int", 2147483647, 4, "2147483647"},
    {"2^31, one past the int range", INT64_C(2147483648), 4, "2147483648"},
    {"2^32", INT64_C(4294967296), 0, "4294967296"},
    {"smallest int", INT64_C(-2147483648), 0, "-2147483648"},
    {"largest 64-bit value", INT64_MAX, 4, "9223372036854775807"},
    {"smallest 64-bit value, 20 characters", INT64_MIN, 0, "-9223372036854775808"},
    {"width wider than the number", 7, 6, "     7"},
};

static int test_decimal(void)
{
  int failures = 0;
  for (size_t i = 0; i < sizeof(decimals) / sizeof(decimals[0]); i++)
  {
    const DecimalCase* c = &decimals[i];
    // Far more than the longest expected text, 20 characters for INT64_MIN, so reading text[size]
    // below stays inside the array for a correct result.
    char               text[64];
    // No row's text contains '#', so the fill shows where the number ends. A zero fill would hide
    // a stray terminator written after it.
    memset(text, '#', sizeof(text));
    // put_decimal returns the place just after its last character, which makes the difference the
    // length: 7 in six columns gives 6.
    const size_t size = (size_t)(put_decimal(text, c->value, c->width) - text);
    // Nothing written past the number either.
    if (size != strlen(c->text) || memcmp(text, c->text, size) != 0 || text[size] != '#')
    {
      // The precision is needed because the buffer holds no terminator; a plain %s would read on
      // through the fill and past the array.
      printf("%s: \"%.*s\", expected \"%s\"\n", c->why, (int)size, text, c->text);
      failures++;
    }
  }
  return failures;
}

// ---------------------------------------------------------------------------------------------
// Lines through a formatter of the row's own, read back from a file

// Starts a formatter into a fresh file, text mode as standard output in a real run.
static FILE* start_into(MismatchPrinter* printer, const char* path)
{
  // Opening with "w" empties the file, so rows can share one path without seeing the lines of the
  // row before.
  FILE* stream = fopen(path, "w");
  // The null test comes first, so start_mismatches is never handed a null stream.
  if (!stream || !start_mismatches(printer, stream))
  {
    printf("cannot write \"%s\"\n", path);
    // A stream that opened but got no formatter is closed here, since the caller receives NULL and
    // has nothing left to close.
    if (stream)
      fclose(stream);
    return NULL;
  }
  return stream;
}

// Flushes, ends and closes the formatter, then compares the file with `expected`.
static int finish_and_check(const char* why, MismatchPrinter* printer, FILE* stream,
                            const char* path, const char* expected, size_t expected_size)
{
  // A failed flush and a wrong file count separately, so one call can add 0, 1 or 2.
  int failures = 0;
  if (!flush_mismatches(printer))
  {
    printf("%s: flush_mismatches failed\n", why);
    failures++;
  }
  // The order matters: flush while the formatter is still running, end it before its stream goes
  // away, and close the stream before reading, as bytes still in the stdio buffer would be absent
  // from the file.
  end_mismatches(printer);
  fclose(stream);
  // The expected lines end in "\n", but the stream was opened in text mode, so they are converted
  // to what the platform writes before the byte comparison.
  Bytes wanted = platform_text(expected, expected_size);
  Bytes actual = read_whole_file(path);
  failures += !same_bytes(why, wanted, actual);
  // Both buffers belong to this function. An unreadable file leaves actual.data NULL, which free
  // accepts.
  free(wanted.data);
  free(actual.data);
  return failures;
}

// The first part holds the arguments of print_mismatch, the last three numbers what it must derive
// from them. Position 16 * 176 + 17 in a plane 176 wide is row 16, column 17; with 11 luma
// macroblocks to a row, that is macroblock 1 * 11 + 1 = 12.
typedef struct
{
  int64_t       frame;
  char          component; ///< 0 ends the calls of a row
  // Index of the sample within its own plane, counted row by row from 0.
  int           position;
  int           plane_width;
  unsigned char test, ref;
  bool          chroma;
  int           row, column, macroblock; ///< worked out by hand
} LineCall;

// Calls left out of an initialiser are zero, so their component is 0 and ends the row. A row with
// all three calls has no such end and relies on the loop's bound.
typedef struct
{
  const char* why;
  LineCall    calls[3]; ///< printed in this order, by one formatter
} LineCase;

// The rows of two or three calls check what the formatter keeps from one line to the next.
static const LineCase lines[] = {
    {"first luma sample", {{0, 'Y', 0, 16, 1, 0, false, 0, 0, 0}}},
    {"luma, second macroblock row", {{3, 'Y', 16 * 176 + 17, 176, 0, 255, false, 16, 17, 12}}},
    {"chroma macroblocks are 8 wide", {{3, 'U', 8 * 88 + 17, 88, 255, 254, true, 8, 17, 13}}},
    {"frame, row, column and macroblock at their full widths",
     {{9999, 'Y', 9999 * 10000 + 9999, 10000, 255, 255, false, 9999, 9999, 624 * 625 + 624}}},
    {"small macroblock index right after a six-digit one",
     {{9999, 'Y', 9999 * 10000 + 9999, 10000, 255, 255, false, 9999, 9999, 624 * 625 + 624},
      {9999, 'U', 3 * 5000 + 7, 5000, 1, 2, true, 3, 7, 0}}},
    {"frame, row and column one digit wider",
     {{10000, 'Y', 10000 * 10016 + 10000, 10016, 7, 8, false, 10000, 10000, 625 * 626 + 625}}},
    {"macroblock index past six digits",
     {{12, 'Y', 40000 * 40000 + 39999, 40000, 9, 10, false, 40000, 39999, 2500 * 2500 + 2499}}},
    {"largest int frame index", {{INT_MAX, 'U', 1, 8, 100, 10, true, 0, 1, 0}}},
    {"the common layout again after wide lines",
     {{10000, 'Y', 10000 * 10016 + 10000, 10016, 7, 8, false, 10000, 10000, 625 * 626 + 625},
      {9999, 'V', 100 * 16 + 9, 16, 0, 1, true, 100, 9, 12 * 2 + 1}}},

    // Each field on both sides of its width, the others narrow.
    {"frame 9,999 then 10,000",
     {{9999, 'Y', 5, 16, 1, 2, false, 0, 5, 0}, {10000, 'Y', 5, 16, 1, 2, false, 0, 5, 0}}},
    {"row 9,999 then 10,000",
     {{1, 'Y', 9999 * 16 + 3, 16, 1, 2, false, 9999, 3, 624},
      {1, 'Y', 10000 * 16 + 3, 16, 1, 2, false, 10000, 3, 625}}},
    {"column 9,999 then 10,000",
     {{1, 'Y', 9999, 10016, 1, 2, false, 0, 9999, 624},
      {1, 'Y', 10000, 10016, 1, 2, false, 0, 10000, 625}}},
    {"macroblock 9,999 then 10,000",
     {{5, 'Y', 1584 * 1600 + 1584, 1600, 1, 2, false, 1584, 1584, 99 * 100 + 99},
      {5, 'Y', 1600 * 1600, 1600, 3, 4, false, 1600, 0, 100 * 100}}},
    {"macroblock 10,000 as the first line",
     {{5, 'Y', 1600 * 1600, 1600, 3, 4, false, 1600, 0, 10000}}},
    {"macroblock 999,999 then 1,000,000",
     {{5, 'U', 7992 * 8000 + 7992, 8000, 1, 2, true, 7992, 7992, 999 * 1000 + 999},
      {5, 'U', 8000 * 8000, 8000, 3, 4, true, 8000, 0, 1000 * 1000}}},

    // What the formatter keeps must change where the line does.
    {"frame 9 then 10 at the same sample",
     {{9, 'Y', 17, 16, 1, 2, false, 1, 1, 0}, {10, 'Y', 17, 16, 1, 2, false, 1, 1, 0}}},
    {"rows 0 and 1 of one macroblock",
     {{0, 'Y', 3, 16, 1, 2, false, 0, 3, 0}, {0, 'Y', 19, 16, 1, 2, false, 1, 3, 0}}},
    {"Y then U at the same place",
     {{4, 'Y', 33, 32, 1, 2, false, 1, 1, 0}, {4, 'U', 33, 32, 1, 2, true, 1, 1, 0}}},
    {"macroblock 0 then 1 in one row",
     {{4, 'Y', 15, 32, 1, 2, false, 0, 15, 0}, {4, 'Y', 16, 32, 1, 2, false, 0, 16, 1}}},

    // Frame indices past the int range print in full; a negative one, which the counter never
    // makes, as printf would, not through the digit table.
    {"frames 2^31 - 1, 2^31 and 2^32",
     {{INT64_C(2147483647), 'Y', 0, 16, 1, 2, false, 0, 0, 0},
      {INT64_C(2147483648), 'Y', 0, 16, 1, 2, false, 0, 0, 0},
      {INT64_C(4294967296), 'V', 9, 8, 200, 100, true, 1, 1, 0}}},
    {"frame 10^15, then the largest 64-bit frame",
     {{INT64_C(1000000000000000), 'Y', 0, 16, 1, 2, false, 0, 0, 0},
      {INT64_MAX, 'U', 0, 8, 1, 2, true, 0, 0, 0}}},
    {"negative frames",
     {{-1, 'Y', 0, 16, 1, 2, false, 0, 0, 0},
      {INT64_C(-2147483648), 'Y', 0, 16, 1, 2, false, 0, 0, 0},
      {INT64_MIN, 'Y', 0, 16, 1, 2, false, 0, 0, 0}}},
    {"negative position, outside the contract, as printf would",
     {{2, 'Y', -1, 16, 1, 2, false, 0, -1, -1}}},
};

static int test_mismatch_line(const char* scratch)
{
  char path[1024];
  // One path serves all rows; start_into empties the file each time.
  snprintf(path, sizeof(path), "%s/mismatch-lines.txt", scratch);
  int failures = 0;
  for (size_t i = 0; i < sizeof(lines) / sizeof(lines[0]); i++)
  {
    const LineCase* c = &lines[i];
    MismatchPrinter printer;
    FILE* const     stream = start_into(&printer, path);
    // The table stops here instead of going on, since every later row would open the same path.
    if (!stream)
      return failures + 1;
    // Room for the three lines a row can have; a line with a ten-digit frame index takes 74
    // characters with its line end.
    char   expected[512];
    size_t expected_size = 0;
    // The bound is tested before the component, so a row of three calls never reads past the
    // array.
    for (const LineCall* call = c->calls; call < c->calls + 3 && call->component; call++)
    {
      // The formatter gets the position and must work out row, column and macroblock itself, while
      // the expected line below is built from the numbers worked out by hand. An error in that
      // derivation thus cannot appear on both sides.
      print_mismatch(&printer, call->frame, call->component, call->position, call->plane_width,
                     call->test, call->ref, call->chroma);
      // expected_size is both the length so far and the place for the next line, and the capacity
      // passed on shrinks by the same amount.
      expected_size += (size_t)sampleDiffFieldsLine(
          expected + expected_size, sizeof(expected) - expected_size, (long long)call->frame,
          call->component, call->row, call->column, call->macroblock, call->test, call->ref);
    }
    failures += finish_and_check(c->why, &printer, stream, path, expected, expected_size);
  }
  return failures;
}

// Describes a run without its samples; print_run makes those up from count and differ_every.
typedef struct
{
  RowPlace place;
  // The column is that of the run's first sample. The count must not exceed 64, the size of the
  // sample arrays in print_run.
  int      column, count;
  int      differ_every; ///< every n-th sample of the run differs, from its first
  // The most lines the run may print; INT_MAX leaves it unlimited in practice.
  int      most;
} RowRun;

// A second run left out is zero-filled, and its count of 0 ends the loop in test_row_mismatches.
typedef struct
{
  const char* why;
  RowRun      runs[2]; ///< printed in this order by one formatter; a count of 0 ends them
} RowCase;

// Runs of one row; the expected lines come from the line format with the macroblock worked out
// as (row >> s) x (plane width >> s) + (column >> s), s being 4 in Y and 3 in U and V.
static const RowCase row_runs[] = {
    {"every other sample over three luma macroblocks",
     {{{2, 'Y', 5, 64, false}, 10, 30, 2, INT_MAX}}},
    {"limit inside a macroblock", {{{2, 'Y', 5, 64, false}, 10, 30, 1, 3}}},
    {"chroma macroblocks of 8, every sample", {{{0, 'U', 9, 32, true}, 4, 12, 1, INT_MAX}}},
    {"frame wider than four digits, lines widen", {{{10000, 'V', 0, 32, true}, 6, 4, 1, INT_MAX}}},
    {"column reaching 10000, lines widen", {{{1, 'Y', 0, 10016, false}, 9998, 3, 1, INT_MAX}}},
    {"the common layout again after wide lines",
     {{{1, 'Y', 0, 10016, false}, 9998, 3, 1, INT_MAX},
      {{1, 'Y', 0, 16, false}, 0, 16, 5, INT_MAX}}},
    {"macroblocks 9,999 and 10,000 in one run",
     {{{3, 'Y', 16, 16 * 9500, false}, 7990, 20, 1, INT_MAX}}},
    {"frame 2^31 in a run", {{{INT64_C(2147483648), 'Y', 0, 16, false}, 0, 4, 1, INT_MAX}}},
    {"frame 9 then 10 over the same row",
     {{{9, 'Y', 1, 16, false}, 0, 4, 2, INT_MAX}, {{10, 'Y', 1, 16, false}, 0, 4, 2, INT_MAX}}},
    {"run from before the row, outside the contract, as printf would",
     {{{2, 'Y', 0, 16, false}, -2, 4, 1, INT_MAX}}},
    {"rows 1 and 2 of one macroblock row",
     {{{0, 'Y', 1, 16, false}, 0, 4, 1, INT_MAX}, {{0, 'Y', 2, 16, false}, 0, 4, 1, INT_MAX}}},
};

// Prints one run and appends its expected lines; false when the count of lines is wrong.
static bool print_run(const char* why, MismatchPrinter* printer, const RowRun* run, char* expected,
                      size_t* expected_size, size_t capacity)
{
  // The largest count in the table is 30, so the values 200 + k reach 229 at most and do not wrap
  // in a byte.
  unsigned char test[64], ref[64];
  int           wanted_lines = 0;
  for (int k = 0; k < run->count; k++)
  {
    test[k] = (unsigned char)(200 + k);
    // A differing sample gets k against 200 + k, an equal one the same value in both. With
    // differ_every 2 and 30 samples, k = 0, 2, ... 28 differ, which makes 15 lines.
    ref[k] = (unsigned char)(k % run->differ_every == 0 ? k : 200 + k);
    // Past the limit the loop goes on without adding lines, because the rest of both arrays must
    // still be filled. With a limit of 3, samples 3 to 29 still differ, so a formatter that
    // ignored the limit would be caught.
    if (test[k] == ref[k] || wanted_lines == run->most)
      continue;
    const int column = run->column + k, s = run->place.chroma ? 3 : 4;
    // For row 16 of a luma plane 16 * 9500 wide, column 7990 gives 1 * 9500 + 499 = 9999 and
    // column 8000 gives 10000, so that run changes macroblock, and the number of digits, at its
    // eleventh sample.
    const int macroblock = (run->place.row >> s) * (run->place.plane_width >> s) + (column >> s);
    *expected_size += (size_t)sampleDiffFieldsLine(
        expected + *expected_size, capacity - *expected_size, (long long)run->place.frame,
        run->place.component, run->place.row, column, macroblock, test[k], ref[k]);
    wanted_lines++;
  }
  // The whole run goes through one call, whose result is the number of lines it printed. That
  // number is checked here, the text of the lines later in finish_and_check.
  const int printed =
      print_row_mismatches(printer, &run->place, run->column, run->count, test, ref, run->most);
  if (printed != wanted_lines)
    printf("%s: %d lines counted, %d expected\n", why, printed, wanted_lines);
  return printed == wanted_lines;
}

static int test_row_mismatches(const char* scratch)
{
  char path[1024];
  snprintf(path, sizeof(path), "%s/row-runs.txt", scratch);
  int failures = 0;
  for (size_t i = 0; i < sizeof(row_runs) / sizeof(row_runs[0]); i++)
  {
    const RowCase*  c = &row_runs[i];
    MismatchPrinter printer;
    FILE* const     stream = start_into(&printer, path);
    if (!stream)
      return failures + 1;
    // The longest row expects 20 lines, well within this size; a new row with long runs must still
    // fit.
    char   expected[8192];
    size_t expected_size = 0;
    // Both runs share the printer and append to the same expected text, so their order in the
    // table is the order in the file.
    for (const RowRun* run = c->runs; run < c->runs + 2 && run->count > 0; run++)
      failures += !print_run(c->why, &printer, run, expected, &expected_size, sizeof(expected));
    failures += finish_and_check(c->why, &printer, stream, path, expected, expected_size);
  }
  return failures;
}

// ---------------------------------------------------------------------------------------------
// The frame counter and the summary

typedef struct
{
  int           frame;  ///< of the files
  // Offset 383 is the last V byte: 383 - 320 = 63, row 7 and column 7 of an 8-wide plane. Offset
  // 300 is U: 300 - 256 = 44, row 5 and column 4.
  int           offset; ///< byte inside that frame
  unsigned char test, ref;
} Edit;

// Output lines and summary exclude each other in count_case, so a row with text in out has an
// empty err, and the reverse.
typedef struct
{
  const char* why;
  // Added to the frame's number in the files: an edit in frame 1 with a start of 2147483647 is
  // reported as frame 2147483648.
  int64_t     first_frame; ///< where the counter stands before the files' first frame
  // When the numbers differ, the summary counts the frames of the shorter file: a start of
  // 4294967295 and one test frame give 4294967296.
  int         test_frames, ref_frames;
  // A row with one edit must write the end out. An edit left out is all zeros, and its offset 0
  // would be taken as a real edit of the first byte of frame 0.
  Edit        edits[2]; ///< an offset of -1 ends them
  const char* out;
  const char* err;
} CountCase;

// 16x16 pictures, 384 bytes a frame: Y 0-255, U 256-319, V 320-383. The comparison counts on
// from a counter that a long run would have reached.
static const CountCase counts[] = {
    {"identical past 2^31 frames",
     INT64_C(2147483647),
     2,
     2,
     {{0, -1, 0, 0}},
     "",
     "\nFiles \"t.yuv\" and \"r.yuv\" are identical (2147483649 frames)!\n\n"},
    {"a line in frame 2^31 - 1 and one in frame 2^31",
     INT64_C(2147483647),
     2,
     2,
     {{0, 0, 1, 2}, {1, 383, 3, 4}},
     "FRM=2147483647 COMP=Y POS=(   0,   0) MB=     0  ==>  test=  1 != ref=  2\n"
     "FRM=2147483648 COMP=V POS=(   7,   7) MB=     0  ==>  test=  3 != ref=  4\n",
     ""},
    {"test file shorter at 2^32 frames",
     INT64_C(4294967295),
     1,
     2,
     {{0, -1, 0, 0}},
     "",
     "\nFile \"t.yuv\" is shorter (4294967296 frames) than file \"r.yuv\"!\n\n"},
    {"reference file shorter at 10^15 frames",
     INT64_C(999999999999999),
     2,
     1,
     {{0, -1, 0, 0}},
     "",
     "\nFile \"r.yuv\" is shorter (1000000000000000 frames) than file \"t.yuv\"!\n\n"},
    {"a line in frame 2^32",
     INT64_C(4294967295),
     2,
     2,
     {{1, 300, 255, 0}, {0, -1, 0, 0}},
     "FRM=4294967296 COMP=U POS=(   5,   4) MB=     0  ==>  test=255 != ref=  0\n",
     ""},
    {"the largest count",
     INT64_MAX - 1,
     1,
     1,
     {{0, -1, 0, 0}},
     "",
     "\nFiles \"t.yuv\" and \"r.yuv\" are identical (9223372036854775807 frames)!\n\n"},
};

// Writes one of the two fixtures. Both start from the same pattern, so they differ only at the
// edits, where is_test chooses the value.
static bool write_frames(const char* path, int frames, const Edit edits[2], bool is_test)
{
  enum
  {
    FRAME = 384
  };
  // Binary mode keeps every frame at 384 bytes. The pattern contains line feeds, such as byte 38
  // of frame 0 (38 * 7 = 266, low byte 10), which text mode on Windows would expand.
  FILE* file = fopen(path, "wb");
  bool  written = file != NULL;
  for (int f = 0; written && f < frames; f++)
  {
    unsigned char frame[FRAME];
    for (int j = 0; j < FRAME; j++)
      frame[j] = (unsigned char)(j * 7 + f);
    for (const Edit* e = edits; e < edits + 2 && e->offset >= 0; e++)
      if (e->frame == f)
        frame[e->offset] = is_test ? e->test : e->ref;
    written = fwrite(frame, 1, FRAME, file) == FRAME;
  }
  // Closing may be what writes the last buffered bytes, so a failure there counts as a failed
  // write.
  if (file && fclose(file) != 0)
    written = false;
  return written;
}

// Returns 1 on a difference and 0 otherwise, ready to be added to a failure count. The file must
// already be closed by its writer.
static int check_file(const char* what, const char* path, const char* text)
{
  Bytes      wanted = platform_text(text, strlen(text));
  Bytes      actual = read_whole_file(path);
  const bool same = same_bytes(what, wanted, actual);
  free(wanted.data);
  free(actual.data);
  return !same;
}

static int count_case(const CountCase* c)
{
  // The bare names rely on test_frame_counter having entered the folder; they are also the names
  // the expected messages quote.
  if (!write_frames("t.yuv", c->test_frames, c->edits, true) ||
      !write_frames("r.yuv", c->ref_frames, c->edits, false))
  {
    printf("%s: cannot write the fixtures\n", c->why);
    return 1;
  }
  // The 384 here, in both allocate_frame calls and in write_frames is the same frame size and has
  // to change in all of them together.
  const Args      args = {16, 16, 0, 384, "t.yuv", "r.yuv"};
  Input           test = {.path = "t.yuv"}, ref = {.path = "r.yuv"};
  MismatchPrinter printer;
  FILE* const     out = start_into(&printer, "out.txt");
  FILE* const     err = fopen("err.txt", "w");
  if (!out || !err || !allocate_frame(&test, 384) || !allocate_frame(&ref, 384) ||
      !(test.file = fopen("t.yuv", "rb")) || !(ref.file = fopen("r.yuv", "rb")))
  {
    printf("%s: cannot set up the run\n", c->why);
    return 1;
  }
  // The counter is set forward instead of reading billions of frames; the count of lines starts at
  // 0. In the last row INT64_MAX - 1 plus one frame reaches INT64_MAX exactly, without overflow.
  Tally               tally = {c->first_frame, 0};
  const CompareResult result = compare(&args, &test, &ref, &printer, &tally);
  // The summary belongs to runs that printed no line. It takes the same Input objects that compare
  // worked on, as it judges by the sizes of their latest reads.
  if (tally.lines == 0)
    print_summary(err, &test, &ref, tally.frames);
  end_mismatches(&printer);
  // Both text files must be closed before check_file reads them back below.
  fclose(out);
  fclose(err);
  fclose(test.file);
  fclose(ref.file);
  free(test.block);
  free(ref.block);

  // A failed comparison counts as one failure, and both files are still checked, so what was
  // written up to then is reported too.
  int failures = result != COMPARE_DONE;
  if (result != COMPARE_DONE)
    printf("%s: the comparison failed (%d)\n", c->why, (int)result);
  failures += check_file(c->why, "out.txt", c->out);
  failures += check_file(c->why, "err.txt", c->err);
  return failures;
}

// A folder of the counter's own, as the fixtures' names are those of the messages.
static bool enter_folder(const char* scratch, const char* name)
{
  char path[1024];
  snprintf(path, sizeof(path), "%s/%s", scratch, name);
  return enter_directory(path);
}

static int test_frame_counter(const char* scratch)
{
  // This changes the current folder of the whole process, after which a relative scratch path no
  // longer leads to the same place. It happens once, before the loop, and each row then overwrites
  // the same four files.
  if (!enter_folder(scratch, "frame-counter"))
  {
    printf("cannot enter \"%s/frame-counter\"\n", scratch);
    return 1;
  }
  int failures = 0;
  for (size_t i = 0; i < sizeof(counts) / sizeof(counts[0]); i++)
    failures += count_case(&counts[i]);
  return failures;
}

// Feeds print_summary directly, without files or a comparison, so the counts can take any value.
typedef struct
{
  const char* why;
  // These decide the message: with 0 and 384 the test file is the shorter, with 50 and 0 the
  // reference file, and equal sizes, 0 and 0 or 100 and 100, mean identical.
  size_t      test_got, ref_got; ///< bytes of the latest reads
  int64_t     frames;
  const char* text;
} SummaryCase;

static const SummaryCase summaries[] = {
    {"two empty files", 0, 0, 0, "\nFiles \"t.yuv\" and \"r.yuv\" are identical (0 frames)!\n\n"},
    {"one frame keeps the documented plural", 0, 0, 1,
     "\nFiles \"t.yuv\" and \"r.yuv\" are identical (1 frames)!\n\n"},
    {"identical, the largest int", 0, 0, INT64_C(2147483647),
     "\nFiles \"t.yuv\" and \"r.yuv\" are identical (2147483647 frames)!\n\n"},
    {"identical, 2^31", 100, 100, INT64_C(2147483648),
     "\nFiles \"t.yuv\" and \"r.yuv\" are identical (2147483648 frames)!\n\n"},
    {"test file shorter, 2^32", 0, 384, INT64_C(4294967296),
     "\nFile \"t.yuv\" is shorter (4294967296 frames) than file \"r.yuv\"!\n\n"},
    {"reference file shorter, the largest 64-bit count", 50, 0, INT64_MAX,
     "\nFile \"r.yuv\" is shorter (9223372036854775807 frames) than file \"t.yuv\"!\n\n"},
};

static int test_summary(const char* scratch)
{
  char path[1024];
  snprintf(path, sizeof(path), "%s/summary.txt", scratch);
  int failures = 0;
  for (size_t i = 0; i < sizeof(summaries) / sizeof(summaries[0]); i++)
  {
    const SummaryCase* c = &summaries[i];
    // Members not named here are zero, so there is no open file or buffer to release afterwards.
    const Input        test = {.path = "t.yuv", .got = c->test_got};
    const Input        ref = {.path = "r.yuv", .got = c->ref_got};
    FILE*              stream = fopen(path, "w");
    if (!stream)
    {
      printf("cannot write \"%s\"\n", path);
      return failures + 1;
    }
    print_summary(stream, &test, &ref, c->frames);
    // Closed before check_file opens the same path, so the buffered message is in the file by
    // then.
    fclose(stream);
    failures += check_file(c->why, path, c->text);
  }
  return failures;
}

// Runs one table per process and exits with 0 when all of its rows pass, otherwise 1.
int main(int argc, char** argv)
{
  // The comparison with 0 reduces the failure count to 0 or 1. Returned as it is, a count of 256
  // would look like success on Linux, where only the low eight bits of the exit status reach the
  // parent.
  if (argc == 2 && strcmp(argv[1], "conversion") == 0)
    return test_conversion() != 0;
  if (argc == 2 && strcmp(argv[1], "decimal") == 0)
    return test_decimal() != 0;
  // The argument count is part of each test, so a missing SCRATCH_DIR falls through to the usage
  // text and argv[2] is not read.
  if (argc == 3 && strcmp(argv[1], "mismatch-line") == 0)
    return test_mismatch_line(argv[2]) != 0;
  if (argc == 3 && strcmp(argv[1], "row-runs") == 0)
    return test_row_mismatches(argv[2]) != 0;
  if (argc == 3 && strcmp(argv[1], "frame-counter") == 0)
    return test_frame_counter(argv[2]) != 0;
  if (argc == 3 && strcmp(argv[1], "summary") == 0)
    return test_summary(argv[2]) != 0;
  // An unknown name or a wrong number of arguments ends with status 1, so a mistyped test is not
  // taken for a pass.
  fprintf(stderr,
          "usage: %s conversion | decimal | mismatch-line | row-runs | frame-counter | summary "
          "SCRATCH_DIR\n",
          argv[0]);
  return 1;
}
