#include "ReadFaultText.h"

#include <cstring>

std::string readFaultText(const BitCountReader& rcReader, BitCountReader::Result eResult)
{
  const std::string strWhere = "value " + std::to_string(rcReader.getValueNumber()) + " on line " +
                               std::to_string(rcReader.getLine()) + ": ";
  if (eResult == BitCountReader::READ_FAILED)
  {
    return strWhere + "cannot read: " + strerror(rcReader.getErrno());
  }
  return strWhere + rcReader.getExcerpt().quoted() +
         (eResult == BitCountReader::OUT_OF_RANGE ? " is outside the 32-bit range"
                                                  : " is no decimal integer");
}
