#ifndef DRAV_ERR_H
#define DRAV_ERR_H

#include "Types.h"

// Result of every operation that can fail; the analyser produces only
// m_nOK and m_nERR, the others complete the family of result codes.
typedef Int ErrVal;

class Err
{
public:
  static constexpr ErrVal m_nOK = 0;
  static constexpr ErrVal m_nERR = -1;
  static constexpr ErrVal m_nEndOfStream = -2;
  static constexpr ErrVal m_nEndOfFile = -3;
  static constexpr ErrVal m_nEndOfBuffer = -4;
  static constexpr ErrVal m_nInvalidParameter = -5;
  static constexpr ErrVal m_nDataNotAvailable = -6;
};

#endif
