#ifndef DRAV_TEXTEXCERPT_H
#define DRAV_TEXTEXCERPT_H

#include <string>

// The text between double quotes, every byte that is not printable ASCII
// as \xHH and a quote or backslash escaped, "..." after it when bCut.
std::string quotedText(const std::string& strText, bool bCut = false);

// The first bytes of an offending token, for a message on the terminal.
class TextExcerpt
{
public:
  static const size_t MAX_BYTES = 40; ///< more than any valid value needs

  void        clear();
  void        add(char c); ///< keeps the first MAX_BYTES, marks the rest
  bool        full() const { return m_strText.size() == MAX_BYTES; }
  std::string quoted() const { return quotedText(m_strText, m_bCut); }

private:
  std::string m_strText; ///< the bytes kept, raw
  bool        m_bCut = false;
};

#endif
