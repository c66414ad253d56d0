/*
 * Lays out the file and frame headers byte by byte and writes them with plain fwrite calls; a
 * failed write shows only in the FILE's error indicator, which is left to the caller.
 */
#include "IvfWriter.h"

namespace
{
// Lowest byte first, whatever the host's own order: 640 in two bytes becomes 0x80, 0x02.
void putLittle(unsigned char* puc, uint64_t uiValue, int iBytes)
{
  for (int i = 0; i < iBytes; i++)
  {
    puc[i] = static_cast<unsigned char>(uiValue >> (8 * i));
  }
}
} // namespace

void writeIvfHeader(FILE* pFile, UInt uiWidth, UInt uiHeight, UInt uiRateNum, UInt uiRateDen,
                    UInt uiFrames)
{
  unsigned char aucHeader[32] = {'D', 'K', 'I', 'F', 0, 0, 32, 0, 'V', 'P', '9', '0'};
  putLittle(aucHeader + 12, uiWidth, 2);
  putLittle(aucHeader + 14, uiHeight, 2);
  putLittle(aucHeader + 16, uiRateNum, 4); // the time base: uiRateDen / uiRateNum seconds
  putLittle(aucHeader + 20, uiRateDen, 4);
  putLittle(aucHeader + 24, uiFrames, 4);
  fwrite(aucHeader, 1, sizeof(aucHeader), pFile);
}

void writeIvfFrame(FILE* pFile, const unsigned char* pucData, size_t uiBytes, uint64_t uiPts)
{
  unsigned char aucHeader[12];
  putLittle(aucHeader, uiBytes, 4);
  putLittle(aucHeader + 4, uiPts, 8);
  fwrite(aucHeader, 1, sizeof(aucHeader), pFile);
  fwrite(pucData, 1, uiBytes, pFile);
}
