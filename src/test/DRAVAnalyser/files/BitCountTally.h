#ifndef DRAV_FILES_BITCOUNTTALLY_H
#define DRAV_FILES_BITCOUNTTALLY_H

#include <string>

#include "BitCountReader.h"
#include "Types.h"

// How many values a bit count file holds, counted in the run's one reading
// of it, for the checks of its length: the values its layer needs, then,
// in a regular file, the rest up to its end. A FIFO or a device is never
// read past what the layer needs: its writer may not be done, or never be.
struct BitCountTally
{
  enum End
  {
    NOT_READ,    ///< the run stopped before the file was read whole
    FILE_END,    ///< the file ends after m_uiValues values
    STOP_TOKEN,  ///< after them comes a token that is no value, or one outside 32 bits
    READ_FAULT,  ///< after them a read failed
    NOT_COUNTED, ///< a FIFO or a device, not read past the values its layer needs
    TOO_MANY     ///< more than MAX_FRAME_NUM values: no layer has that many pictures
  };
  End         m_eEnd = NOT_READ;
  UInt        m_uiValues = 0; ///< the values read, at least (NOT_COUNTED, TOO_MANY) or exactly
  std::string m_strStop;      ///< STOP_TOKEN: ""TEXT" on line N"; READ_FAULT: the read's fault text
};

// The rest of a regular file after the values its layer needs, which the
// reader has read (rcTally.m_uiValues of them): counted on up to its end,
// its first token that is no value, a failed read, or MAX_FRAME_NUM values
// in all, whichever comes first. Reads nothing once the file has ended.
void tallyRest(BitCountReader& rcReader, BitCountTally& rcTally);

#endif
