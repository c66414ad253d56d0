#ifndef DRAV_BITCOUNTREADER_H
#define DRAV_BITCOUNTREADER_H

#include <cstddef>

#include "Checks.h"
#include "TextExcerpt.h"
#include "Types.h"

// The values of one bit count file, read through read() one buffer at a
// time: white space (as isspace in the C locale), an optional sign, digits.
// It takes exactly the values that "%ld" and a 32-bit range test take, but
// its memory does not grow with a token, and a failing read() is never
// taken for the end of the file. Pipes and FIFOs are read as they come.
class BitCountReader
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

  static const size_t DEFAULT_BUFFER_SIZE = 64 * 1024;

protected:
  // ----- construction: objects come only from create and end in destroy
  BitCountReader();
  ~BitCountReader() {}

public:
  // ----- construction and lifetime
  static ErrVal create(BitCountReader*& rpcReader); ///< a reader of nothing yet
  /// Reads the open descriptor iFd, which the caller keeps and closes.
  ErrVal init(int iFd, size_t uiBufferSize = DEFAULT_BUFFER_SIZE);
  ErrVal destroy(); ///< releases the buffer, deletes the object

  // ----- reading
  Result readValue(Int& riValue); ///< the next value; after a failure, do not read on

  // ----- where the last read stands, for messages
  UInt               getValueNumber() const { return m_uiValueNumber; } ///< counted from 1
  UInt               getLine() const { return m_uiTokenLine; }          ///< counted from 1
  const TextExcerpt& getExcerpt() const { return m_cExcerpt; }          ///< the failing token
  int                getErrno() const { return m_iErrno; }

protected:
  // ----- the buffer
  /// The next byte, or -1 at the end or after a failed read.
  int  xPeek() { return m_uiPos < m_uiEnd || xFill() ? m_pucBuffer[m_uiPos] : -1; }
  void xSkip() { m_uiPos++; }
  bool xFill(); ///< true when new bytes came
  // ----- parts of a token
  void   xSkipSpace();
  Result xFailToken(Result eResult); ///< the rest of the token into the excerpt

protected:
  int            m_iFd;       ///< the file, not owned
  unsigned char* m_pucBuffer; ///< what read() gave and is not taken yet
  size_t         m_uiBufferSize;
  size_t         m_uiPos;         ///< the next byte in the buffer
  size_t         m_uiEnd;         ///< one past the last byte in the buffer
  bool           m_bEnd;          ///< read() reported the end of the file
  int            m_iErrno;        ///< 0, or why read() failed
  UInt           m_uiValueNumber; ///< values asked for so far
  UInt           m_uiLine;        ///< the line the next byte is on
  UInt           m_uiTokenLine;   ///< the line the last token began on
  TextExcerpt    m_cExcerpt;      ///< the start of the last token
};

#endif
