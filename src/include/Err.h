#ifndef DRAV_ERR_H
#define DRAV_ERR_H

#include "Types.h"

// Result of every operation that can fail; the analyser produces only
// m_nOK and m_nERR, the others complete the family of result codes.
typedef Int ErrVal;

class Err
{
public:
  static const ErrVal m_nOK = 0;
  static const ErrVal m_nERR = -1;
  static const ErrVal m_nEndOfStream = -2;
  static const ErrVal m_nEndOfFile = -3;
  static const ErrVal m_nEndOfBuffer = -4;
  static const ErrVal m_nInvalidParameter = -5;
  static const ErrVal m_nDataNotAvailable = -6;
};

#endif
