#ifndef DRAV_FAULT_H
#define DRAV_FAULT_H

#include <string>

#include "Err.h"

// Why an operation of the analyser's library failed, beside its ErrVal. The
// causes that end a run with a status of their own, in both builds, come
// first; a refusal is a failed check, whose status names the step.
enum Cause
{
  CAUSE_NONE,
  CAUSE_USAGE,             ///< not one or two arguments: status 1
  CAUSE_CONFIG_NOT_OPENED, ///< status 1
  CAUSE_CONFIG_NOT_READ,   ///< status 1
  CAUSE_INPUT_NOT_OPENED,  ///< a bit count file: status 248
  CAUSE_LIST_NOT_WRITTEN,  ///< a decision list: status 248
  CAUSE_REFUSED            ///< a value, a name or a sum the run refuses
};

// The cause an object keeps of its last failure, and the message that the
// analyser prints for it on standard output. The operations that the
// companion shares with the analyser only keep it; the analyser's own
// steps print it where the run meets the failure.
struct Fault
{
  Cause       m_eCause = CAUSE_NONE;
  std::string m_strMessage; ///< the text on standard output, "" where none

  /// Keeps the cause and the message; returns Err::m_nERR for the caller to return.
  ErrVal set(Cause eCause, const std::string& strMessage);
  /// Prints the message of a failed result once; returns the result unchanged.
  ErrVal tell(ErrVal nResult);
};

#endif
