#include "ReadTexts.h"

#include <cstring>

#include "TextExcerpt.h"

std::string bitCountFileText(const std::string& rstrName, UInt uiLayer, bool bWith)
{
  return "bit count file " + quotedText(rstrName) + " (layer " + std::to_string(uiLayer) + ", " +
         (bWith ? "with" : "without") + " inter-layer prediction)";
}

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
