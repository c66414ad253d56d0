#include "mismatch.h"

#include <stdio.h>
#include <string.h>

// Files that differ everywhere make millions of lines, so they are formatted by hand into one
// buffer that goes out in large blocks; the bytes are exactly those of
// "FRM=%4d COMP=%c POS=(%4d,%4d) MB=%6d  ==>  test=%3u != ref=%3u\n".

enum
{
  PIPE_BLOCK = 16 * 1024,   // a quarter of a pipe: one block goes in while the reader drains
  FILE_BLOCK = 1024 * 1024, // a file takes whole pages fastest in large blocks
  LINE_SIZE = 68,           // a line whose numbers all fit their widths
  FRAME_AT = 4,
  COMPONENT_AT = 14,
  ROW_AT = 21,
  COLUMN_AT = 26,
  MACROBLOCK_AT = 35,
  TEST_AT = 53,
  REF_AT = 64,
  LONGEST_LINE = LINE_SIZE + 4 * 6, // frame, row, column and macroblock of up to 10 digits
  SPILL = 16 * LONGEST_LINE,        // the lines of one macroblock row may run past a block
};

// Blocks start on a page boundary and are written whole; what runs past a block moves to the front.
_Alignas(4096) static char output[FILE_BLOCK + SPILL];
static size_t output_block = PIPE_BLOCK;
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

static void write_bytes(size_t size)
{
  if (size > 0 && fwrite(output, 1, size, stdout) != size)
    output_failed = true;
}

// Writes a whole block once one is held.
static void write_full_block(void)
{
  if (output_used < output_block)
    return;
  write_bytes(output_block);
  output_used -= output_block;
  memmove(output, output + output_block, output_used);
}

void start_mismatches(void)
{
  if (!tables_ready)
    make_tables();
  output_used = 0;
  output_failed = false;
  // ftell fails on a pipe or a terminal, which cannot seek.
  output_block = ftell(stdout) >= 0 ? FILE_BLOCK : PIPE_BLOCK;
}

static bool fits_common_layout(int frame, int row, int column, int macroblock)
{
  return frame <= 9999 && row <= 9999 && column <= 9999 && macroblock <= 999999;
}

static void set_common_fields(int frame, char component, int row, int macroblock)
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
}

static char* put_common_line(char* at, int column, unsigned test, unsigned ref)
{
  memcpy(at, line, LINE_SIZE);
  memcpy(at + COLUMN_AT, four_digits[column], 4);
  memcpy(at + TEST_AT, value_space[test], 4);
  memcpy(at + REF_AT, value_line_end[ref], 4);
  return at + LINE_SIZE;
}

// Lines in the common layout for the samples that differ from `column` up to `end`, all in one
// macroblock; at most `most` of them.
static int put_common_lines(int column, int end, const unsigned char* test,
                            const unsigned char* ref, int most)
{
  char* at = output + output_used;
  int   printed = 0;
  for (int c = column; c < end && printed < most; c++, test++, ref++)
    if (*test != *ref)
    {
      at = put_common_line(at, c, *test, *ref);
      printed++;
    }
  output_used = (size_t)(at - output);
  return printed;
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

// Macroblocks cover 16x16 luma or 8x8 chroma samples, so a chroma sample shares the index of
// the luma samples it lies over.
static int macroblock_of(int row, int column, int plane_width, bool chroma)
{
  const int shift = chroma ? 3 : 4;
  return (row >> shift) * (plane_width >> shift) + (column >> shift);
}

void print_mismatch(int frame, char component, int position, int plane_width, unsigned char test,
                    unsigned char ref, bool chroma)
{
  const int row = position / plane_width;
  const int column = position % plane_width;
  const int macroblock = macroblock_of(row, column, plane_width, chroma);
  if (fits_common_layout(frame, row, column, macroblock))
  {
    set_common_fields(frame, component, row, macroblock);
    output_used = (size_t)(put_common_line(output + output_used, column, test, ref) - output);
  }
  else
    put_wide_line(frame, component, row, column, macroblock, test, ref);
  write_full_block();
}

int print_row_mismatches(const RowPlace* place, int column, int count, const unsigned char* test,
                         const unsigned char* ref, int most)
{
  const int end = column + count;
  const int row = place->row, width = place->plane_width;
  int       printed = 0;
  if (!fits_common_layout(place->frame, row, end - 1,
                          macroblock_of(row, end - 1, width, place->chroma)))
  {
    // Wide lines are rare: one at a time.
    for (int k = 0; k < count && printed < most; k++)
      if (test[k] != ref[k])
      {
        print_mismatch(place->frame, place->component, row * width + column + k, width, test[k],
                       ref[k], place->chroma);
        printed++;
      }
    return printed;
  }

  // A macroblock at a time, so that only the column and the values change from line to line.
  const int size = place->chroma ? 8 : 16;
  for (int from = column; from < end && printed < most;)
  {
    const int next = (from / size + 1) * size;
    const int to = next < end ? next : end;
    set_common_fields(place->frame, place->component, row,
                      macroblock_of(row, from, width, place->chroma));
    printed +=
        put_common_lines(from, to, test + (from - column), ref + (from - column), most - printed);
    write_full_block();
    from = to;
  }
  return printed;
}

bool flush_mismatches(void)
{
  write_bytes(output_used);
  output_used = 0;
  return !output_failed && fflush(stdout) == 0 && !ferror(stdout);
}
