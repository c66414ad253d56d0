#ifndef DRAV_ENCODEVP9_INPUTCLIP_H
#define DRAV_ENCODEVP9_INPUTCLIP_H

#include <cstdio>
#include <string>

#include "Err.h"
#include "Types.h"

// The source pictures: raw planar YUV 4:2:0 frames back to back, as
// samplediff reads them, or a Y4M file of 8-bit 4:2:0 (told by its
// "YUV4MPEG2 " signature), whose header gives the size and the rate.
class InputClip
{
protected:
  // ----- construction: objects come only from create and end in destroy
  InputClip();
  ~InputClip() {}

public:
  // ----- construction and lifetime
  static ErrVal create(InputClip*& rpcClip);
  /// Opens the file and reads a Y4M header; a detail line names the file on failure.
  ErrVal init(const std::string& strName);
  ErrVal destroy(); ///< closes the file, deletes the object

  // ----- what the file says
  bool isY4M() const { return m_bY4M; }
  UInt getWidth() const { return m_uiWidth; }   ///< Y4M: from the header; raw: 0
  UInt getHeight() const { return m_uiHeight; }
  UInt getRateNum() const { return m_uiRateNum; } ///< Y4M: its F tag, 0 without one
  UInt getRateDen() const { return m_uiRateDen; }

  // ----- reading
  /// The picture size of a raw file, which nothing in it tells.
  void setSize(UInt uiWidth, UInt uiHeight);
  /// The next frame into pucFrame (1.5 x width x height bytes); a detail line when the file
  /// ends before it, naming the frames wanted and read.
  ErrVal readFrame(unsigned char* pucFrame, UInt uiFrame, UInt uiFrames);

protected:
  ErrVal xReadY4MHeader();
  ErrVal xReadTag(const std::string& strTag);
  bool   xReadLine(std::string& rstrLine, const char* pcWhat);

protected:
  std::string m_strName;
  FILE*       m_pFile;
  bool        m_bY4M;
  UInt        m_uiWidth;
  UInt        m_uiHeight;
  UInt        m_uiRateNum;
  UInt        m_uiRateDen;
  size_t      m_uiFrameBytes;
};

#endif
