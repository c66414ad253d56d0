#ifndef SAMPLEDIFF_MISMATCH_H
#define SAMPLEDIFF_MISMATCH_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C"
{
#endif

  // The mismatch line "FRM=%4d COMP=%c POS=(%4d,%4d) MB=%6d  ==>  test=%3u != ref=%3u\n" when
  // every number fits its width: its fields one after the other, characters only, so without
  // gaps. The value fields hold the character after the number too, to make 4-byte words.
  typedef struct
  {
    char frame_label[4];      ///< "FRM="
    char frame[4];            ///< frame index, %4d
    char component_label[6];  ///< " COMP="
    char component;           ///< Y, U or V
    char row_label[6];        ///< " POS=("
    char row[4];              ///< %4d
    char row_end;             ///< ','
    char column[4];           ///< %4d
    char macroblock_label[5]; ///< ") MB="
    char macroblock[6];       ///< %6d
    char test_label[12];      ///< "  ==>  test="
    char test[4];             ///< %3u and a blank
    char ref_label[7];        ///< "!= ref="
    char ref[4];              ///< %3u and the line end
  } MismatchLine;

  typedef struct DigitTables DigitTables;

  // Everything the line formatter keeps during a run: the output waiting to be written, and the
  // last line in the common layout with the fields that seldom change (frame, component, row,
  // macroblock), so that a line of the same macroblock stores only its column and values.
  typedef struct
  {
    FILE*        stream;     ///< where the lines go
    void*        block;      ///< as allocated: the output buffer and the digit tables
    char*        output;     ///< lines not yet written, page-aligned inside block
    DigitTables* tables;     ///< inside block
    size_t       block_size; ///< bytes written at a time: large into a file, small into a pipe
    size_t       used;       ///< bytes held in output
    bool         failed;     ///< a write of this run failed
    MismatchLine line;       ///< the last line in the common layout; the fields it holds:
    int64_t      line_frame;
    char         line_component;
    int          line_row;
    int          line_macroblock;
  } MismatchPrinter;

  // Where a run of samples lies: one row of one plane of one frame.
  typedef struct
  {
    int64_t frame;       ///< frame index, from 0
    char    component;   ///< Y, U or V
    int     row;         ///< row inside the plane
    int     plane_width; ///< samples per row of the plane
    bool    chroma;      ///< 8x8 macroblocks instead of 16x16
  } RowPlace;

  // Starts the lines of a run into `stream`: nothing held, no write failure, block size chosen
  // for what the stream is. False when its memory cannot be had.
  bool start_mismatches(MismatchPrinter* printer, FILE* stream);

  // Holds one mismatch line for the sample at `position` (counted from the plane's first byte,
  // from 0) of a plane `plane_width` samples wide.
  void print_mismatch(MismatchPrinter* printer, int64_t frame, char component, int position,
                      int plane_width, unsigned char test, unsigned char ref, bool chroma);

  // Holds a line for every sample that differs among the `count` samples of the row from
  // `column` on (test[0] and ref[0] being that column), stopping after `most` lines; returns
  // how many.
  int print_row_mismatches(MismatchPrinter* printer, const RowPlace* place, int column, int count,
                           const unsigned char* test, const unsigned char* ref, int most);

  // Hands every line held so far to the stream; false once any line of the run could not be
  // written.
  bool flush_mismatches(MismatchPrinter* printer);

  // Releases the memory; the lines still held are dropped (flush them first).
  void end_mismatches(MismatchPrinter* printer);

#ifdef __cplusplus
}
#endif

#endif
