#include "BitCountReader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

#include "Checks.h"
#include "Diagnostics.h"

namespace
{
// 2^31: the magnitude of the smallest Int, and one past the largest.
const unsigned long long INT_MAGNITUDE = 2147483648ULL;

// The byte after those read: the NUL that ends every scan.
const size_t END_ROOM = 1;

UInt countLineEnds(const unsigned char* pucBytes, size_t uiLength)
{
  UInt uiLineEnds = 0;
  for (size_t ui = 0; ui < uiLength; ui++)
  {
    uiLineEnds += pucBytes[ui] == '\n' ? 1 : 0;
  }
  return uiLineEnds;
}
} // namespace

BitCountReader::BitCountReader()
    : m_iFd(-1), m_pucBuffer(nullptr), m_uiBufferSize(0), m_uiPos(0), m_uiEnd(0), m_bEnd(false),
      m_iErrno(0), m_uiValueNumber(0), m_uiLinesBefore(0), m_bInToken(false), m_uiTokenStart(0),
      m_uiTokenLine(1)
{
}

ErrVal BitCountReader::create(BitCountReader*& rpcReader)
{
  rpcReader = new (std::nothrow) BitCountReader;
  if (rpcReader == nullptr)
  {
    reportOutOfMemory("the reader of a bit count file", sizeof(BitCountReader));
  }
  CHECK_TRUE(rpcReader != nullptr);
  return Err::m_nOK;
}

ErrVal BitCountReader::init(int iFd, size_t uiBufferSize)
{
  CHECK_TRUE(uiBufferSize > 0);
  // The NUL after the bytes.
  m_pucBuffer = static_cast<unsigned char*>(std::malloc(uiBufferSize + END_ROOM));
  if (m_pucBuffer == nullptr)
  {
    reportOutOfMemory("the read buffer of a bit count file", uiBufferSize + END_ROOM);
  }
  CHECK_TRUE(m_pucBuffer != nullptr);
  std::memset(m_pucBuffer, 0, END_ROOM);
  m_iFd = iFd;
  m_uiBufferSize = uiBufferSize;
  return Err::m_nOK;
}

ErrVal BitCountReader::destroy()
{
  std::free(m_pucBuffer);
  m_pucBuffer = nullptr;
  delete this;
  return Err::m_nOK;
}

// A value is accumulated digit by digit, so a run of a billion leading
// zeros costs no memory and still gives its value. The scans stop at the
// NUL after the buffer's bytes, which is neither white space nor a digit;
// only there does a token go on in the next buffer. The byte after the
// digits stays unread, as the conversion leaves it in the stream.
BitCountReader::Result BitCountReader::xReadValue(Int& riValue)
{
  m_uiValueNumber++;
  const bool bByte = xSkipSpace();
  xStartToken(); // where a failing read stopped, too: the line of its message
  if (!bByte)
  {
    return m_iErrno != 0 ? xFailToken(READ_FAILED) : END_OF_FILE;
  }

  const int  iFirst = m_pucBuffer[m_uiPos];
  const bool bNegative = iFirst == '-';
  if (iFirst == '-' || iFirst == '+')
  {
    m_uiPos++;
  }
  if (!xIsDigit(xPeek()))
  {
    return xFailToken(m_iErrno != 0 ? READ_FAILED : NOT_A_NUMBER);
  }

  unsigned long long ullMagnitude = 0;
  do
  {
    for (; xIsDigit(m_pucBuffer[m_uiPos]); m_uiPos++)
    {
      // Past 2^31 the value is out of range whatever follows: stop growing.
      if (ullMagnitude <= INT_MAGNITUDE)
      {
        ullMagnitude = 10 * ullMagnitude + static_cast<unsigned>(m_pucBuffer[m_uiPos] - '0');
      }
    }
  } while (m_uiPos == m_uiEnd && xFill());
  if (m_iErrno != 0)
  {
    return xFailToken(READ_FAILED); // a value cut by a failed read is no value
  }
  if (ullMagnitude > (bNegative ? INT_MAGNITUDE : INT_MAGNITUDE - 1))
  {
    return xFailToken(OUT_OF_RANGE);
  }
  m_bInToken = false;
  riValue = static_cast<Int>(bNegative ? -static_cast<long long>(ullMagnitude)
                                       : static_cast<long long>(ullMagnitude));
  return VALUE;
}

// Counted only when asked: a value holds no line end, so the line of the
// byte after it is its own.
UInt BitCountReader::getLineOfLastValue() const
{
  return m_uiLinesBefore + 1 + countLineEnds(m_pucBuffer, m_uiPos);
}

bool BitCountReader::xSkipSpace()
{
  do
  {
    while (xIsSpace(m_pucBuffer[m_uiPos]))
    {
      m_uiPos++;
    }
  } while (m_uiPos == m_uiEnd && xFill());
  return m_uiPos < m_uiEnd;
}

void BitCountReader::xStartToken()
{
  m_bInToken = true;
  m_uiTokenStart = m_uiPos;
  m_cExcerpt.clear();
}

// The reading stops here for good, so the rest of the token may be taken
// for the message; one byte past a full excerpt tells whether it was cut.
// The token is refused whatever a read of its rest does. Tokens hold no
// line end: the line is that of the token's first byte, also when it
// began in an earlier buffer.
BitCountReader::Result BitCountReader::xFailToken(Result eResult)
{
  m_uiTokenLine = m_uiLinesBefore + 1 + countLineEnds(m_pucBuffer, m_uiTokenStart);
  m_cExcerpt.add(reinterpret_cast<const char*>(m_pucBuffer + m_uiTokenStart),
                 m_uiPos - m_uiTokenStart);
  m_bInToken = false;
  for (int iByte = xPeek(); iByte >= 0 && !xIsSpace(iByte); iByte = xPeek())
  {
    const bool bWasFull = m_cExcerpt.full();
    m_cExcerpt.add(static_cast<char>(iByte));
    if (bWasFull)
    {
      break;
    }
    m_uiPos++;
  }
  return eResult;
}

// Before the bytes go, their line ends are counted and the part of a token
// they hold is kept for its excerpt.
bool BitCountReader::xFill()
{
  if (m_bEnd || m_iErrno != 0)
  {
    return false;
  }
  if (m_bInToken)
  {
    m_cExcerpt.add(reinterpret_cast<const char*>(m_pucBuffer + m_uiTokenStart),
                   m_uiEnd - m_uiTokenStart);
    m_uiTokenStart = 0;
  }
  m_uiLinesBefore += countLineEnds(m_pucBuffer, m_uiEnd);
  m_uiPos = 0;
  m_uiEnd = 0;
  ssize_t iRead = 0;
  do
  {
    iRead = read(m_iFd, m_pucBuffer, m_uiBufferSize);
  } while (iRead < 0 && errno == EINTR);
  if (iRead < 0)
  {
    m_iErrno = errno;
  }
  else
  {
    m_bEnd = iRead == 0;
    m_uiEnd = static_cast<size_t>(iRead);
  }
  std::memset(m_pucBuffer + m_uiEnd, 0, END_ROOM);
  return m_uiEnd > 0;
}
