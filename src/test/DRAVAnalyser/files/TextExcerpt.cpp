#include "TextExcerpt.h"

#include <cstdio>

// Only printable ASCII reaches the terminal as it is: a NUL, an escape
// sequence or a byte of another encoding is shown as \xHH.
std::string quotedText(const std::string& strText, bool bCut)
{
  std::string strQuoted = "\"";
  for (const char c : strText)
  {
    const unsigned char uc = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\')
    {
      strQuoted += '\\';
      strQuoted += c;
    }
    else if (uc >= 0x20 && uc < 0x7f)
    {
      strQuoted += c;
    }
    else
    {
      char acHex[5];
      snprintf(acHex, sizeof(acHex), "\\x%02x", uc);
      strQuoted += acHex;
    }
  }
  strQuoted += '"';
  return bCut ? strQuoted + "..." : strQuoted;
}
