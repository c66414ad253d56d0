#include "mismatch.h"

#include "decimal.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

// Files that differ everywhere make millions of lines, so they are formatted by hand into one
// buffer that goes out in large blocks; the bytes are exactly those of the line's printf format.

// The common layout of a first sample; every other line is made from it.
static const MismatchLine FIRST_LINE = {"FRM=",         "   0", " COMP=",  'Y',     " POS=(",
                                        "   0",         ',',    "   0",    ") MB=", "     0",
                                        "  ==>  test=", "  0 ", "!= ref=", "  0\n"};

enum
{
  LINE_SIZE = sizeof(MismatchLine),
  FOUR_DIGITS_END = 10000,  // the first value too wide for a 4-digit field
  SIX_DIGITS_END = 1000000, // and for the 6-digit macroblock field
  INT_DIGITS_MAX = 11,      // characters of the longest int, INT_MIN
  // The widest line: a 64-bit frame, an int row, column and macroblock of the most characters.
  LONGEST_LINE = LINE_SIZE + (DECIMAL_MAX - 4) + 2 * (INT_DIGITS_MAX - 4) + (INT_DIGITS_MAX - 6),
  PIPE_BLOCK = 16 * 1024,    // a quarter of a pipe: one block goes in while the reader drains
  FILE_BLOCK = 1024 * 1024,  // a file takes whole pages fastest in large blocks
  SPILL = 16 * LONGEST_LINE, // the lines of one macroblock row may run past a block
  OUTPUT_SIZE = FILE_BLOCK + SPILL,
  PAGE = 4096,
};
_Static_assert(offsetof(MismatchLine, ref) + sizeof FIRST_LINE.ref == LINE_SIZE,
               "the line's fields follow each other without a gap");

struct DigitTables
{
  char four_digits[FOUR_DIGITS_END][4]; ///< "   0" to "9999"
  char value_space[256][4];             ///< "  0 " to "255 ": a value and the blank after it
  char value_line_end[256][4];          ///< "  0\n" to "255\n"
};

static void make_tables(DigitTables* tables)
{
  for (int value = 0; value < FOUR_DIGITS_END; value++)
    put_decimal(tables->four_digits[value], value, 4);
  for (int value = 0; value < 256; value++)
  {
    memcpy(tables->value_space[value], tables->four_digits[value] + 1, 3);
    tables->value_space[value][3] = ' ';
    memcpy(tables->value_line_end[value], tables->four_digits[value] + 1, 3);
    tables->value_line_end[value][3] = '\n';
  }
}

bool start_mismatches(MismatchPrinter* printer, FILE* stream)
{
  // Blocks start on a page boundary and are written whole; what runs past one moves to the front.
  void* block = malloc(PAGE + OUTPUT_SIZE + sizeof(DigitTables));
  if (!block)
    return false;
  char* output = (char*)block + (PAGE - (uintptr_t)block % PAGE) % PAGE;
  *printer = (MismatchPrinter){
      .stream = stream,
      .block = block,
      .output = output,
      .tables = (DigitTables*)(output + OUTPUT_SIZE),
      // ftell fails on a pipe or a terminal, which cannot seek.
      .block_size = ftell(stream) >= 0 ? FILE_BLOCK : PIPE_BLOCK,
      .line = FIRST_LINE,
      .line_component = FIRST_LINE.component,
  };
  make_tables(printer->tables);
  return true;
}

void end_mismatches(MismatchPrinter* printer)
{
  free(printer->block);
  printer->block = printer->output = NULL;
  printer->tables = NULL;
}

static void write_bytes(MismatchPrinter* printer, size_t size)
{
  if (size > 0 && fwrite(printer->output, 1, size, printer->stream) != size)
    printer->failed = true;
}

// Writes a whole block once one is held.
static void write_full_block(MismatchPrinter* printer)
{
  if (printer->used < printer->block_size)
    return;
  write_bytes(printer, printer->block_size);
  printer->used -= printer->block_size;
  memmove(printer->output, printer->output + printer->block_size, printer->used);
}

// Whether the digit tables hold every number of the line. The comparisons are unsigned, so that
// a negative value fails them too and is never a table index.
static bool fits_common_layout(int64_t frame, int row, int column, int macroblock)
{
  return (uint64_t)frame < FOUR_DIGITS_END && (unsigned)row < FOUR_DIGITS_END &&
         (unsigned)column < FOUR_DIGITS_END && (unsigned)macroblock < SIX_DIGITS_END;
}

// Stores the fields that differ from the last line; all of them fit the common layout.
static void set_common_fields(MismatchPrinter* printer, int64_t frame, char component, int row,
                              int macroblock)
{
  MismatchLine* const      line = &printer->line;
  const DigitTables* const tables = printer->tables;
  if (frame != printer->line_frame)
    memcpy(line->frame, tables->four_digits[printer->line_frame = frame], 4);
  if (component != printer->line_component)
    line->component = printer->line_component = component;
  if (row != printer->line_row)
    memcpy(line->row, tables->four_digits[printer->line_row = row], 4);
  if (macroblock != printer->line_macroblock)
  {
    if (macroblock < FOUR_DIGITS_END)
    {
      memcpy(line->macroblock, "  ", 2);
      memcpy(line->macroblock + 2, tables->four_digits[macroblock], 4);
    }
    else
      put_decimal(line->macroblock, macroblock, sizeof line->macroblock);
    printer->line_macroblock = macroblock;
  }
}

static char* put_common_line(char* at, const MismatchLine* line, const DigitTables* tables,
                             int column, unsigned char test, unsigned char ref)
{
  // Read before the line is stored: the stores might otherwise change the tables for all the
  // compiler knows, and the line's last word, which the reference value replaces, is stored too.
  char column_text[4], test_text[4], ref_text[4];
  memcpy(column_text, tables->four_digits[column], 4);
  memcpy(test_text, tables->value_space[test], 4);
  memcpy(ref_text, tables->value_line_end[ref], 4);
  memcpy(at, line, LINE_SIZE);
  memcpy(at + offsetof(MismatchLine, column), column_text, 4);
  memcpy(at + offsetof(MismatchLine, test), test_text, 4);
  memcpy(at + offsetof(MismatchLine, ref), ref_text, 4);
  return at + LINE_SIZE;
}

// Lines in the common layout for the samples that differ from `column` up to `end`, all in one
// macroblock; at most `most` of them.
static int put_common_lines(MismatchPrinter* printer, int column, int end,
                            const unsigned char* test, const unsigned char* ref, int most)
{
  // Locals, as every byte stored through `at` might otherwise change them.
  const MismatchLine* const line = &printer->line;
  const DigitTables* const  tables = printer->tables;
  char*                     at = printer->output + printer->used;
  int                       printed = 0;
  for (int c = column; c < end && printed < most; c++, test++, ref++)
    if (*test != *ref)
    {
      at = put_common_line(at, line, tables, c, *test, *ref);
      printed++;
    }
  printer->used = (size_t)(at - printer->output);
  return printed;
}

static char* put_text(char* at, const char* text, size_t size)
{
  memcpy(at, text, size);
  return at + size;
}

// A line with a number too wide for its field, made field by field from the same layout.
static void put_wide_line(MismatchPrinter* printer, int64_t frame, char component, int row,
                          int column, int macroblock, unsigned char test, unsigned char ref)
{
  const MismatchLine* const f = &FIRST_LINE;
  char*                     at = printer->output + printer->used;
  at = put_text(at, f->frame_label, sizeof f->frame_label);
  at = put_decimal(at, frame, sizeof f->frame);
  at = put_text(at, f->component_label, sizeof f->component_label);
  *at++ = component;
  at = put_text(at, f->row_label, sizeof f->row_label);
  at = put_decimal(at, row, sizeof f->row);
  *at++ = f->row_end;
  at = put_decimal(at, column, sizeof f->column);
  at = put_text(at, f->macroblock_label, sizeof f->macroblock_label);
  at = put_decimal(at, macroblock, sizeof f->macroblock);
  at = put_text(at, f->test_label, sizeof f->test_label);
  at = put_text(at, printer->tables->value_space[test], sizeof f->test);
  at = put_text(at, f->ref_label, sizeof f->ref_label);
  at = put_text(at, printer->tables->value_line_end[ref], sizeof f->ref);
  printer->used = (size_t)(at - printer->output);
}

// Macroblocks cover 16x16 luma or 8x8 chroma samples, so a chroma sample shares the index of
// the luma samples it lies over.
static int macroblock_of(int row, int column, int plane_width, bool chroma)
{
  const int shift = chroma ? 3 : 4;
  return (row >> shift) * (plane_width >> shift) + (column >> shift);
}

void print_mismatch(MismatchPrinter* printer, int64_t frame, char component, int position,
                    int plane_width, unsigned char test, unsigned char ref, bool chroma)
{
  const int row = position / plane_width;
  const int column = position % plane_width;
  const int macroblock = macroblock_of(row, column, plane_width, chroma);
  if (fits_common_layout(frame, row, column, macroblock))
  {
    set_common_fields(printer, frame, component, row, macroblock);
    char* const end = put_common_line(printer->output + printer->used, &printer->line,
                                      printer->tables, column, test, ref);
    printer->used = (size_t)(end - printer->output);
  }
  else
    put_wide_line(printer, frame, component, row, column, macroblock, test, ref);
  write_full_block(printer);
}

int print_row_mismatches(MismatchPrinter* printer, const RowPlace* place, int column, int count,
                         const unsigned char* test, const unsigned char* ref, int most)
{
  const int end = column + count;
  const int row = place->row, width = place->plane_width;
  int       printed = 0;
  // Macroblock and column grow along the row: when both ends fit, everything between does.
  if (!fits_common_layout(place->frame, row, column,
                          macroblock_of(row, column, width, place->chroma)) ||
      !fits_common_layout(place->frame, row, end - 1,
                          macroblock_of(row, end - 1, width, place->chroma)))
  {
    // Wide lines are rare: one at a time.
    for (int k = 0; k < count && printed < most; k++)
      if (test[k] != ref[k])
      {
        print_mismatch(printer, place->frame, place->component, row * width + column + k, width,
                       test[k], ref[k], place->chroma);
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
    set_common_fields(printer, place->frame, place->component, row,
                      macroblock_of(row, from, width, place->chroma));
    printed += put_common_lines(printer, from, to, test + (from - column), ref + (from - column),
                                most - printed);
    write_full_block(printer);
    from = to;
  }
  return printed;
}

bool flush_mismatches(MismatchPrinter* printer)
{
  write_bytes(printer, printer->used);
  printer->used = 0;
  return !printer->failed && fflush(printer->stream) == 0 && !ferror(printer->stream);
}
