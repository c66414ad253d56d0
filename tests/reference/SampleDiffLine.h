#ifndef DRAV_REFERENCE_SAMPLEDIFFLINE_H
#define DRAV_REFERENCE_SAMPLEDIFFLINE_H

/* samplediff's mismatch line, written from its documented format, for the
 * C drivers (also built for Windows) and the C++ fuzz target alike: the one
 * model of how a line reads and where a differing byte of a frame lies. The
 * frame is counted in 64 bits, as the program counts it. Each function
 * writes the line into pcLine of uiSize bytes and returns its length. */
#include <stdio.h>

/* The line of its fields, as the format prints them. */
static inline int sampleDiffFieldsLine(char* pcLine, size_t uiSize, long long llFrame,
                                       char cComponent, int iRow, int iColumn, int iMacroblock,
                                       unsigned uiTest, unsigned uiRef)
{
  return snprintf(pcLine, uiSize,
                  "FRM=%4lld COMP=%c POS=(%4d,%4d) MB=%6d  ==>  test=%3u != ref=%3u\n", llFrame,
                  cComponent, iRow, iColumn, iMacroblock, uiTest, uiRef);
}

/* The line of the sample at iPosition of its component's plane, iPlaneWidth
 * wide. A macroblock covers 16 x 16 samples of Y, 8 x 8 of U or V, counted
 * row by row over the plane. */
static inline int sampleDiffPlaneLine(char* pcLine, size_t uiSize, long long llFrame,
                                      char cComponent, int iPosition, int iPlaneWidth,
                                      unsigned uiTest, unsigned uiRef)
{
  const int iBlock = cComponent == 'Y' ? 16 : 8;
  const int iRow = iPosition / iPlaneWidth;
  const int iColumn = iPosition % iPlaneWidth;
  return sampleDiffFieldsLine(pcLine, uiSize, llFrame, cComponent, iRow, iColumn,
                              iRow / iBlock * (iPlaneWidth / iBlock) + iColumn / iBlock, uiTest,
                              uiRef);
}

/* The line of the byte at iOffset of a frame of iWidth x iHeight: 4:2:0,
 * the Y plane, then U, then V. */
static inline int sampleDiffLine(char* pcLine, size_t uiSize, long long llFrame, int iOffset,
                                 int iWidth, int iHeight, unsigned uiTest, unsigned uiRef)
{
  const int iLuma = iWidth * iHeight;
  const int iChroma = iLuma / 4;
  if (iOffset < iLuma)
  {
    return sampleDiffPlaneLine(pcLine, uiSize, llFrame, 'Y', iOffset, iWidth, uiTest, uiRef);
  }
  const int bU = iOffset < iLuma + iChroma;
  return sampleDiffPlaneLine(pcLine, uiSize, llFrame, bU ? 'U' : 'V',
                             bU ? iOffset - iLuma : iOffset - iLuma - iChroma, iWidth / 2, uiTest,
                             uiRef);
}

#endif
