#ifndef DRAV_ENCODEVP9_SUPERFRAME_H
#define DRAV_ENCODEVP9_SUPERFRAME_H

#include <cstddef>
#include <vector>

// The frames of a VP9 superframe, from the index at its end: a marker byte
// 0b110mmfff, the f + 1 frame sizes in m + 1 bytes each (least significant
// first), the marker again. A packet without an index is one frame.
struct Superframe
{
  std::vector<size_t> m_auiFrameBytes; ///< each frame's bytes, in coding order: base layer first
  size_t              m_uiIndexBytes;  ///< the index's own bytes; 0 without one
};

// False when the packet's index is malformed or its sizes do not add up to
// the bytes before it.
bool readSuperframe(const unsigned char* pucData, size_t uiBytes, Superframe& rcSuperframe);

#endif
