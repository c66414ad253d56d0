#include "mismatch.h"

#include <stdio.h>

void print_mismatch(int frame, char component, int position, int plane_width, unsigned char test,
                    unsigned char ref, bool chroma)
{
  const int row = position / plane_width;
  const int column = position % plane_width;
  // Macroblocks cover 16x16 luma or 8x8 chroma samples, so a chroma sample shares the index of
  // the luma samples it lies over.
  const int shift = chroma ? 3 : 4;
  const int macroblock = (row >> shift) * (plane_width >> shift) + (column >> shift);
  printf("FRM=%4d COMP=%c POS=(%4d,%4d) MB=%6d  ==>  test=%3u != ref=%3u\n", frame, component, row,
         column, macroblock, (unsigned)test, (unsigned)ref);
}

bool flush_mismatches(void)
{
  return fflush(stdout) == 0 && !ferror(stdout);
}
