#include "BitCountReader.h"

#include <cerrno>
#include <new>
#include <unistd.h>

#include "Diagnostics.h"

namespace
{
// White space as isspace() has it in the C locale; the conversion skips
// the same bytes.
bool isSpace(int iByte)
{
  return iByte == ' ' || (iByte >= '\t' && iByte <= '\r');
}

bool isDigit(int iByte)
{
  return iByte >= '0' && iByte <= '9';
}

// 2^31: the magnitude of the smallest Int, and one past the largest.
const unsigned long long INT_MAGNITUDE = 2147483648ULL;
} // namespace

BitCountReader::BitCountReader()
    : m_iFd(-1), m_pucBuffer(nullptr), m_uiBufferSize(0), m_uiPos(0), m_uiEnd(0), m_bEnd(false),
      m_iErrno(0), m_uiValueNumber(0), m_uiLine(1), m_uiTokenLine(1)
{
}

ErrVal BitCountReader::create(BitCountReader*& rpcReader)
{
  rpcReader = new (std::nothrow) BitCountReader;
  CHECK_TRUE(rpcReader != nullptr);
  return Err::m_nOK;
}

ErrVal BitCountReader::init(int iFd, size_t uiBufferSize)
{
  CHECK_TRUE(uiBufferSize > 0);
  m_pucBuffer = new (std::nothrow) unsigned char[uiBufferSize];
  if (m_pucBuffer == nullptr)
  {
    reportOutOfMemory("the read buffer of a bit count file", uiBufferSize);
  }
  CHECK_TRUE(m_pucBuffer != nullptr);
  m_iFd = iFd;
  m_uiBufferSize = uiBufferSize;
  return Err::m_nOK;
}

ErrVal BitCountReader::destroy()
{
  delete[] m_pucBuffer;
  m_pucBuffer = nullptr;
  delete this;
  return Err::m_nOK;
}

// A value is accumulated digit by digit and only its first bytes are kept
// for a message, so a run of a billion leading zeros costs no memory and
// still gives its value. The byte after the digits stays unread, as the
// conversion leaves it in the stream.
BitCountReader::Result BitCountReader::readValue(Int& riValue)
{
  m_uiValueNumber++;
  xSkipSpace();
  m_uiTokenLine = m_uiLine;
  m_cExcerpt.clear();
  int iByte = xPeek();
  if (iByte < 0)
  {
    return m_iErrno != 0 ? READ_FAILED : END_OF_FILE;
  }

  const bool bNegative = iByte == '-';
  if (iByte == '-' || iByte == '+')
  {
    m_cExcerpt.add(static_cast<char>(iByte));
    xSkip();
    iByte = xPeek();
  }
  if (!isDigit(iByte))
  {
    return m_iErrno != 0 ? READ_FAILED : xFailToken(NOT_A_NUMBER);
  }

  unsigned long long ullMagnitude = 0;
  do
  {
    // The digits in the buffer are taken in one run; a token may go on in
    // the next buffer.
    for (; m_uiPos < m_uiEnd && isDigit(m_pucBuffer[m_uiPos]); m_uiPos++)
    {
      // Past 2^31 the value is out of range whatever follows: stop growing.
      if (ullMagnitude <= INT_MAGNITUDE)
      {
        ullMagnitude = 10 * ullMagnitude + static_cast<unsigned>(m_pucBuffer[m_uiPos] - '0');
      }
      m_cExcerpt.add(static_cast<char>(m_pucBuffer[m_uiPos]));
    }
  } while (m_uiPos == m_uiEnd && xFill());
  if (m_iErrno != 0)
  {
    return READ_FAILED; // a value cut by a failed read is no value
  }
  if (ullMagnitude > (bNegative ? INT_MAGNITUDE : INT_MAGNITUDE - 1))
  {
    return xFailToken(OUT_OF_RANGE);
  }
  riValue = static_cast<Int>(bNegative ? -static_cast<long long>(ullMagnitude)
                                       : static_cast<long long>(ullMagnitude));
  return VALUE;
}

void BitCountReader::xSkipSpace()
{
  do
  {
    for (; m_uiPos < m_uiEnd && isSpace(m_pucBuffer[m_uiPos]); m_uiPos++)
    {
      m_uiLine += m_pucBuffer[m_uiPos] == '\n' ? 1 : 0;
    }
  } while (m_uiPos == m_uiEnd && xFill());
}

// The reading stops here for good, so the rest of the token may be taken
// for the message; one byte past a full excerpt tells whether it was cut.
// The token is refused whatever a read of its rest does.
BitCountReader::Result BitCountReader::xFailToken(Result eResult)
{
  for (int iByte = xPeek(); iByte >= 0 && !isSpace(iByte); iByte = xPeek())
  {
    const bool bWasFull = m_cExcerpt.full();
    m_cExcerpt.add(static_cast<char>(iByte));
    if (bWasFull)
    {
      break;
    }
    xSkip();
  }
  return eResult;
}

bool BitCountReader::xFill()
{
  if (m_bEnd || m_iErrno != 0)
  {
    return false;
  }
  ssize_t iRead = 0;
  do
  {
    iRead = read(m_iFd, m_pucBuffer, m_uiBufferSize);
  } while (iRead < 0 && errno == EINTR);
  if (iRead < 0)
  {
    m_iErrno = errno;
    return false;
  }
  m_bEnd = iRead == 0;
  m_uiPos = 0;
  m_uiEnd = static_cast<size_t>(iRead);
  return iRead > 0;
}
