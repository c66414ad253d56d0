#ifndef DRAV_FILES_BITCOUNTREADER_H
#define DRAV_FILES_BITCOUNTREADER_H

#include <cstddef>

#include "Err.h"
#include "PlainMemory.h"
#include "TextExcerpt.h"
#include "Types.h"

// The values of one bit count file, read through read() one buffer at a
// time: white space (as isspace in the C locale), an optional sign, digits.
// It takes exactly the values that "%ld" and a 32-bit range test take, but
// its memory does not grow with a token, and a failing read() is never
// taken for the end of the file. Pipes and FIFOs are read as they come.
//
// A value costs a scan of its bytes and nothing more: where a token stands
// (its line, its first bytes) is worked out only when it fails, from the
// buffer and what was kept of the buffers before. Most values are read
// inline; the rest, and every failure, by xReadValue.
class BitCountReader : public PlainMemory
{
public:
  enum Result
  {
    VALUE,        ///< a value was read
    END_OF_FILE,  ///< nothing but white space was left; the value is untouched
    NOT_A_NUMBER, ///< the next token is no decimal integer (a lone sign included)
    OUT_OF_RANGE, ///< a decimal integer outside 32 bits
    READ_FAILED   ///< read() failed; getErrno() tells why
  };

  /// Bytes one read() may give; with the NUL after them the buffer is 64 KiB.
  static constexpr size_t DEFAULT_BUFFER_SIZE = 64 * 1024 - 1;

protected:
  // ----- construction: objects come only from create and end in destroy
  BitCountReader();
  ~BitCountReader() {}

public:
  // ----- construction and lifetime
  static ErrVal create(BitCountReader*& rpcReader); ///< a reader of nothing yet
  /// Reads the open descriptor iFd, which the caller keeps and closes, uiBufferSize bytes at most
  /// a read().
  ErrVal init(int iFd, size_t uiBufferSize = DEFAULT_BUFFER_SIZE);
  ErrVal destroy(); ///< releases the buffer, deletes the object

  // ----- reading
  Result readValue(Int& riValue); ///< the next value; after a failure, do not read on

  // ----- where the last failing read stands, for messages
  UInt               getValueNumber() const { return m_uiValueNumber; } ///< counted from 1
  UInt               getLine() const { return m_uiTokenLine; }          ///< counted from 1
  const TextExcerpt& getExcerpt() const { return m_cExcerpt; }          ///< the failing token
  int                getErrno() const { return m_iErrno; }
  UInt               getLineOfLastValue() const; ///< the line a value just read ends on

protected:
  // ----- bytes as the conversion sees them in the C locale
  static bool xIsSpace(int iByte) { return iByte == ' ' || (iByte >= '\t' && iByte <= '\r'); }
  static bool xIsDigit(int iByte) { return iByte >= '0' && iByte <= '9'; }
  // ----- the buffer
  /// The next byte, or -1 at the end or after a failed read.
  int  xPeek() { return m_uiPos < m_uiEnd || xFill() ? m_pucBuffer[m_uiPos] : -1; }
  bool xFill(); ///< true when new bytes came
  // ----- parts of a token
  Result xReadValue(Int& riValue);   ///< any value, across buffers, and every failure
  bool   xSkipSpace();               ///< true when a byte other than white space follows
  void   xStartToken();              ///< a token begins at the next byte
  Result xFailToken(Result eResult); ///< its line, its first bytes, the rest of it

protected:
  int            m_iFd;           ///< the file, not owned
  unsigned char* m_pucBuffer;     ///< what read() gave, then a NUL that ends every scan
  size_t         m_uiBufferSize;  ///< bytes one read() may give
  size_t         m_uiPos;         ///< the next byte in the buffer
  size_t         m_uiEnd;         ///< one past the last byte in the buffer
  bool           m_bEnd;          ///< read() reported the end of the file
  int            m_iErrno;        ///< 0, or why read() failed
  UInt           m_uiValueNumber; ///< values asked for so far
  UInt           m_uiLinesBefore; ///< line ends in the buffers before this one
  bool           m_bInToken;      ///< a token is being read
  size_t         m_uiTokenStart;  ///< its first byte in this buffer (0: it began before)
  UInt           m_uiTokenLine;   ///< the line the failing token began on
  TextExcerpt    m_cExcerpt; ///< the token's bytes from earlier buffers; once failed, its start
};

// White space, a sign, one to nine digits and the byte after them, all in
// the buffer: anything else, xReadValue reads from the start again. The
// digits are taken one byte at a time, the value and the position kept in
// registers: most bit counts have a few digits, which a byte each costs
// less than finding them in a word. The NUL after the buffer's bytes ends
// every scan, so no scan tests for the buffer's end; nine digits stay below
// 2^31, so only a tenth needs the range test.
inline BitCountReader::Result BitCountReader::readValue(Int& riValue)
{
  const unsigned char* puc = m_pucBuffer + m_uiPos;
  while (xIsSpace(*puc))
  {
    puc++;
  }
  // A branch, not arithmetic on the sign: the digits need not wait for it.
  bool bNegative = false;
  if (!xIsDigit(*puc))
  {
    if (*puc != '-' && *puc != '+')
    {
      return xReadValue(riValue);
    }
    bNegative = *puc == '-';
    puc++;
  }
  const unsigned char* const pucFirst = puc;
  UInt                       uiMagnitude = 0;
  for (UInt uiDigit = *puc - static_cast<UInt>('0'); uiDigit < 10;
       uiDigit = *puc - static_cast<UInt>('0'))
  {
    uiMagnitude = 10 * uiMagnitude + uiDigit;
    puc++;
  }
  if (puc == pucFirst || puc - pucFirst > 9 || puc == m_pucBuffer + m_uiEnd)
  {
    return xReadValue(riValue);
  }
  m_uiValueNumber++;
  m_uiPos = static_cast<size_t>(puc - m_pucBuffer);
  riValue = bNegative ? -static_cast<Int>(uiMagnitude) : static_cast<Int>(uiMagnitude);
  return VALUE;
}

#endif
