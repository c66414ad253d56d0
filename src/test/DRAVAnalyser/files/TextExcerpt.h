#ifndef DRAV_FILES_TEXTEXCERPT_H
#define DRAV_FILES_TEXTEXCERPT_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "AnalyserLibrary.h"

// quotedText, which the companions use too, is in AnalyserLibrary.h.

// The first bytes of an offending token, for a message on the terminal.
class TextExcerpt
{
public:
  static const size_t MAX_BYTES = 40; ///< more than any valid value needs

  void clear()
  {
    m_uiLength = 0;
    m_bCut = false;
  }
  /// Keeps the first MAX_BYTES, marks that there were more.
  void add(char c)
  {
    if (full())
    {
      m_bCut = true;
      return;
    }
    m_acText[m_uiLength++] = c;
  }
  /// The same for uiLength bytes at once.
  void add(const char* pcBytes, size_t uiLength)
  {
    const size_t uiTaken = std::min(uiLength, MAX_BYTES - m_uiLength);
    memcpy(m_acText + m_uiLength, pcBytes, uiTaken);
    m_uiLength += uiTaken;
    m_bCut = m_bCut || uiTaken < uiLength;
  }
  bool        full() const { return m_uiLength == MAX_BYTES; }
  std::string quoted() const { return quotedText(std::string(m_acText, m_uiLength), m_bCut); }

private:
  char   m_acText[MAX_BYTES]; ///< the bytes kept, raw
  size_t m_uiLength = 0;
  bool   m_bCut = false;
};

#endif
