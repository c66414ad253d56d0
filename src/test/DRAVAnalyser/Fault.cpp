/*
 * Keeps a failure's cause and message; printing empties the message but leaves the cause readable.
 */
#include "Fault.h"

#include <cstdio>

ErrVal Fault::set(Cause eCause, const std::string& strMessage)
{
  m_eCause = eCause;
  m_strMessage = strMessage;
  return Err::m_nERR;
}

ErrVal Fault::tell(ErrVal nResult)
{
  if (nResult != Err::m_nOK)
  {
    fputs(m_strMessage.c_str(), stdout);
    m_strMessage.clear();
  }
  return nResult;
}
