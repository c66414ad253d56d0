#include "mismatch.h"

#include <stdio.h>
#include <string.h>

// Files that differ everywhere make millions of lines, so they are formatted by hand into one
// buffer that goes out in large blocks; the bytes are exactly those of
// "FRM=%4d COMP=%c POS=(%4d,%4d) MB=%6d  ==>  test=%3u != ref=%3u\n".

enum
{
  OUTPUT_SIZE = 64 * 1024, // a pipe's usual capacity: the reader drains each block whole
  LINE_SIZE = 68,          // a line whose numbers all fit their widths
  FRAME_AT = 4,
  COMPONENT_AT = 14,
  ROW_AT = 21,
  COLUMN_AT = 26,
  MACROBLOCK_AT = 35,
  TEST_AT = 53,
  REF_AT = 64,
  LONGEST_LINE = LINE_SIZE + 4 * 6, // frame, row, column and macroblock of up to 10 digits
};

static char   output[OUTPUT_SIZE];
static size_t output_used;
static bool   output_failed;

// The common layout, holding the fields that seldom change (frame, component, row, macroblock)
// as of the last line. Only the column and the two values are stored anew for every line, as
// whole 4-byte words from tables: no byte-wise building of a line that is then copied.
#define FIRST_LINE "FRM=   0 COMP=Y POS=(   0,   0) MB=     0  ==>  test=  0 != ref=  0\n"
_Static_assert(sizeof(FIRST_LINE) == LINE_SIZE + 1, "field offsets match the layout");
static char line[LINE_SIZE + 1] = FIRST_LINE;
static int  line_frame, line_row, line_macroblock;
static char line_component = 'Y';

static bool tables_ready;
static char four_digits[10000][4];  ///< "   0" to "9999"
static char value_space[256][4];    ///< "  0 " to "255 ": a value and the blank after it
static char value_line_end[256][4]; ///< "  0\n" to "255\n"

// Where the last sample lay, so that the next one nearby needs no division.
static int last_position = -1, last_width, last_row, last_column;

// Writes value right-aligned in `width` columns, wider when it has more digits; returns the end.
static char* put_number(char* at, unsigned value, int width)
{
  char digits[10];
  int  count = 0;
  do
    digits[count++] = (char)('0' + value % 10);
  while ((value /= 10) != 0);
  for (int pad = width - count; pad > 0; pad--)
    *at++ = ' ';
  while (count > 0)
    *at++ = digits[--count];
  return at;
}

static void make_tables(void)
{
  for (unsigned value = 0; value < 10000; value++)
    put_number(four_digits[value], value, 4);
  for (unsigned value = 0; value < 256; value++)
  {
    memcpy(value_space[value], four_digits[value] + 1, 3);
    value_space[value][3] = ' ';
    memcpy(value_line_end[value], four_digits[value] + 1, 3);
    value_line_end[value][3] = '\n';
  }
  tables_ready = true;
}

static void write_output(void)
{
  if (output_used > 0 && fwrite(output, 1, output_used, stdout) != output_used)
    output_failed = true;
  output_used = 0;
}

static void put_common_line(int frame, char component, int row, int column, int macroblock,
                            unsigned test, unsigned ref)
{
  if (frame != line_frame)
    memcpy(line + FRAME_AT, four_digits[line_frame = frame], 4);
  if (component != line_component)
    line[COMPONENT_AT] = line_component = component;
  if (row != line_row)
    memcpy(line + ROW_AT, four_digits[line_row = row], 4);
  if (macroblock != line_macroblock)
  {
    if (macroblock < 10000)
    {
      memcpy(line + MACROBLOCK_AT, "  ", 2);
      memcpy(line + MACROBLOCK_AT + 2, four_digits[macroblock], 4);
    }
    else
      put_number(line + MACROBLOCK_AT, (unsigned)macroblock, 6);
    line_macroblock = macroblock;
  }

  char* at = output + output_used;
  memcpy(at, line, LINE_SIZE);
  memcpy(at + COLUMN_AT, four_digits[column], 4);
  memcpy(at + TEST_AT, value_space[test], 4);
  memcpy(at + REF_AT, value_line_end[ref], 4);
  output_used += LINE_SIZE;
}

static void put_wide_line(int frame, char component, int row, int column, int macroblock,
                          unsigned test, unsigned ref)
{
  char* at = output + output_used;
  memcpy(at, "FRM=", 4);
  at = put_number(at + 4, (unsigned)frame, 4);
  memcpy(at, " COMP=", 6);
  at[6] = component;
  memcpy(at + 7, " POS=(", 6);
  at = put_number(at + 13, (unsigned)row, 4);
  *at++ = ',';
  at = put_number(at, (unsigned)column, 4);
  memcpy(at, ") MB=", 5);
  at = put_number(at + 5, (unsigned)macroblock, 6);
  memcpy(at, "  ==>  test=", 12);
  memcpy(at + 12, value_space[test], 4);
  memcpy(at + 16, "!= ref=", 7);
  memcpy(at + 23, value_line_end[ref], 4);
  output_used = (size_t)(at + 27 - output);
}

void print_mismatch(int frame, char component, int position, int plane_width, unsigned char test,
                    unsigned char ref, bool chroma)
{
  if (!tables_ready)
    make_tables();

  int row, column;
  if (plane_width == last_width && position > last_position &&
      position - last_position < plane_width)
  {
    // The common case: the next differing sample of the same plane, at most a row further on.
    row = last_row;
    column = last_column + (position - last_position);
    if (column >= plane_width)
    {
      column -= plane_width;
      row++;
    }
  }
  else
  {
    row = position / plane_width;
    column = position % plane_width;
  }
  last_position = position;
  last_width = plane_width;
  last_row = row;
  last_column = column;

  // Macroblocks cover 16x16 luma or 8x8 chroma samples, so a chroma sample shares the index of
  // the luma samples it lies over.
  const int shift = chroma ? 3 : 4;
  const int macroblock = (row >> shift) * (plane_width >> shift) + (column >> shift);

  if (OUTPUT_SIZE - output_used < LONGEST_LINE)
    write_output();
  if (frame <= 9999 && row <= 9999 && column <= 9999 && macroblock <= 999999)
    put_common_line(frame, component, row, column, macroblock, test, ref);
  else
    put_wide_line(frame, component, row, column, macroblock, test, ref);
}

bool flush_mismatches(void)
{
  write_output();
  const bool written = !output_failed && fflush(stdout) == 0 && !ferror(stdout);
  output_failed = false; // told once; a caller that runs again starts clean
  return written;
}
