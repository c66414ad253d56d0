/*
 * Splits a VP9 packet into its frames by reading the index from the packet's end. The result is
 * usable only when true is returned, as a failed sum check leaves the sizes filled in.
 */
#include "Superframe.h"

bool readSuperframe(const unsigned char* pucData, size_t uiBytes, Superframe& rcSuperframe)
{
  rcSuperframe.m_auiFrameBytes.clear();
  rcSuperframe.m_uiIndexBytes = 0;
  if (uiBytes == 0)
  {
    return false;
  }
  const unsigned char ucMarker = pucData[uiBytes - 1];
  if ((ucMarker & 0xe0) != 0xc0)
  {
    rcSuperframe.m_auiFrameBytes.push_back(uiBytes);
    return true;
  }
  // A marker of 0xca, for example, means 3 frames with 2-byte sizes, so an index of 2 + 2 * 3 = 8
  // bytes.
  const size_t uiFrames = (ucMarker & 0x7u) + 1;
  const size_t uiSizeBytes = ((ucMarker >> 3) & 0x3u) + 1;
  const size_t uiIndexBytes = 2 + uiSizeBytes * uiFrames;
  if (uiBytes < uiIndexBytes || pucData[uiBytes - uiIndexBytes] != ucMarker)
  {
    return false;
  }
  const unsigned char* puc = pucData + uiBytes - uiIndexBytes + 1;
  size_t               uiSum = 0;
  for (size_t uiFrame = 0; uiFrame < uiFrames; uiFrame++)
  {
    size_t uiSize = 0;
    for (size_t uiByte = 0; uiByte < uiSizeBytes; uiByte++)
    {
      uiSize |= static_cast<size_t>(*puc++) << (8 * uiByte);
    }
    rcSuperframe.m_auiFrameBytes.push_back(uiSize);
    uiSum += uiSize;
  }
  rcSuperframe.m_uiIndexBytes = uiIndexBytes;
  return uiSum == uiBytes - uiIndexBytes;
}
