#ifndef DRAV_ANALYSERLIBRARY_H
#define DRAV_ANALYSERLIBRARY_H

// What the analyser's companions (DRAVInspect, the encoder driver) use of
// its library: the messages, the label, the decision lists, the rule of
// shared frames. The rest of the library's headers are its own, so that
// what a companion shows comes from the code that decides, through this
// one door.
#include <string>
#include <vector>

#include "Types.h"

// ----- messages on standard error

// The name the detail lines begin with, "DRAVAnalyser" unless a program that
// shares the library names itself, once, before anything is reported.
void setProgramName(const char* pcName);

// One line on standard error: the program's name, ": " and the text.
void reportDetail(const char* pcFormat, ...) __attribute__((format(printf, 1, 2)));

// From then on, memory that the library cannot get ends the process with
// iStatus, right after the line "<program>: cannot allocate B bytes for
// WHAT", instead of failing the step's check: for a companion, whose debug
// build must not abort on it. DRAVAnalyser keeps its checks' statuses.
void endOnOutOfMemory(int iStatus);

// ----- file names

// The name with the label inserted before its last '.'; a name without a
// '.' gets the label at its end.
std::string insertFileLabel(const std::string& rcName, const std::string& rcLabel);

// ----- decision lists

// The largest frame count a run takes, about three days at 60 pictures per
// second: every frame index is below it.
const UInt MAX_FRAME_NUM = 1u << 24;

// The frame indices of a decision list as DRAVAnalyser writes it: whole
// numbers from 0 to MAX_FRAME_NUM - 1 in increasing order, one a line
// (any white space between them is taken), read with the reader of the bit
// count files. False, after one detail line naming the list, the value, its
// line and what is wrong, for a list that cannot be opened or read, a token
// that is no decimal integer, a number outside that range, or one that is
// not above the one before; raiFrames then holds the indices before it.
bool readDecisionList(const std::string& rstrName, std::vector<UInt>& raiFrames);

// ----- the rule of shared frames

// Whether layer L-1 has a picture at each frame index of layer L, asked in
// increasing order: at the multiples of L-1's step, which is at least L's.
// A running multiple instead of a division per picture.
class SharedFrames
{
public:
  explicit SharedFrames(UInt uiLowStep) : m_uiLowStep(uiLowStep), m_uiNext(0) {}
  bool isShared(UInt uiFrame)
  {
    if (m_uiNext < uiFrame)
    {
      m_uiNext += m_uiLowStep;
    }
    return m_uiNext == uiFrame;
  }

protected:
  UInt m_uiLowStep; ///< the step of layer L-1
  UInt m_uiNext;    ///< the smallest multiple of it not below the last frame index asked
};

#endif
