/*
 * Reads on until a read gives no value or the count passes MAX_FRAME_NUM, then turns the last
 * result into the tally's end.
 */
#include "BitCountTally.h"

#include "AnalyserLibrary.h"
#include "ReadTexts.h"

void tallyRest(BitCountReader& rcReader, BitCountTally& rcTally)
{
  Int                    iValue = 0;
  BitCountReader::Result eResult = BitCountReader::VALUE;
  // The count is tested before reading, so past the limit nothing more is read and eResult stays
  // VALUE.
  while (rcTally.m_uiValues <= MAX_FRAME_NUM &&
         (eResult = rcReader.readValue(iValue)) == BitCountReader::VALUE)
  {
    rcTally.m_uiValues++;
  }
  switch (eResult)
  {
  case BitCountReader::VALUE:
    rcTally.m_eEnd = BitCountTally::TOO_MANY;
    break;
  case BitCountReader::END_OF_FILE:
    rcTally.m_eEnd = BitCountTally::FILE_END;
    break;
  case BitCountReader::READ_FAILED:
    rcTally.m_eEnd = BitCountTally::READ_FAULT;
    rcTally.m_strStop = readFaultText(rcReader, eResult);
    break;
  // Both NOT_A_NUMBER and OUT_OF_RANGE end here.
  default:
    rcTally.m_eEnd = BitCountTally::STOP_TOKEN;
    rcTally.m_strStop =
        rcReader.getExcerpt().quoted() + " on line " + std::to_string(rcReader.getLine());
  }
}
