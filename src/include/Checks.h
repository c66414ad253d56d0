/*
 * Macros that test a condition or an ErrVal; all but the last leave the calling function on
 * failure, and do/while (0) makes each a single statement, even in an unbraced if/else.
 */
#ifndef DRAV_CHECKS_H
#define DRAV_CHECKS_H

#include <cassert>

#include "Err.h"

// The six checks. In the debug build assert(0) reports file, line and
// function and aborts, so a failed check never returns; with NDEBUG the
// assertion vanishes and the check returns its code to the caller.

#define CHECK_TRUE(exp)   \
  do                      \
  {                       \
    if (!(exp))           \
    {                     \
      assert(0);          \
      return Err::m_nERR; \
    }                     \
  } while (0)

// The call runs once, its result held in a local, and the callee's own code is passed on.
#define CHECK_OK(call)                 \
  do                                   \
  {                                    \
    const ErrVal nMSysRetVal = (call); \
    if (nMSysRetVal != Err::m_nOK)     \
    {                                  \
      assert(0);                       \
      return nMSysRetVal;              \
    }                                  \
  } while (0)

// Replaces the callee's code: with NDEBUG, a failing DRAVParameters::create makes main return -1.
#define CHECK_OK_OR_RETURN(call, code) \
  do                                   \
  {                                    \
    const ErrVal nMSysRetVal = (call); \
    if (nMSysRetVal != Err::m_nOK)     \
    {                                  \
      assert(0);                       \
      return (code);                   \
    }                                  \
  } while (0)

// Does not assert, so a false condition returns m_nERR in both builds.
#define RETURN_IF_FALSE(exp) \
  do                         \
  {                          \
    if (!(exp))              \
    {                        \
      return Err::m_nERR;    \
    }                        \
  } while (0)

// Does not assert either: xReadData passes a refused value up this way, and init runs
// m_cFault.tell before its CHECK_OK can abort.
#define RETURN_IF_NOT_OK(call)         \
  do                                   \
  {                                    \
    const ErrVal nMSysRetVal = (call); \
    if (nMSysRetVal != Err::m_nOK)     \
    {                                  \
      return nMSysRetVal;              \
    }                                  \
  } while (0)

// Returns nothing, so it fits functions without an ErrVal, such as xFrameStep; with NDEBUG exp is
// still evaluated, but execution continues.
#define ASSERT_TRUE(exp) \
  do                     \
  {                      \
    if (!(exp))          \
    {                    \
      assert(0);         \
    }                    \
  } while (0)

#endif
