#ifndef DRAV_FUZZ_FUZZSUPPORT_H
#define DRAV_FUZZ_FUZZSUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "Files.h"

// The entry of every fuzz target: libFuzzer calls it, or the replay program
// with the bytes of each saved input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize);

// ----- files

// A folder of this process's own, removed with its contents at exit;
// targets write nowhere else.
const TempFolder& privateFolder();
std::string       privateFile(const std::string& strName);

// ----- output

// What a call writes on standard output (and, if asked, standard error),
// caught in a file of the private folder; or standard output where every
// write fails, a full device of the private folder's own. Sanitizer reports and failed checks keep going to
// the original standard error.
class OutputCapture
{
public:
  explicit OutputCapture(bool bStderrToo, bool bStdoutFull = false);
  ~OutputCapture();
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;

  void        stop(); ///< gives the streams back; a second call does nothing
  std::string out();  ///< stops and hands back what was written
  std::string err();

private:
  bool        m_bStderrToo;
  bool        m_bStopped = false;
  int         m_iSavedOut = -1;
  int         m_iSavedErr = -1;
  std::string m_strOut;
  std::string m_strErr;
};

// ----- input

// Takes a fuzz input apart from the front; once the bytes run out every
// read gives 0, so any input decodes to something.
class ByteReader
{
public:
  ByteReader(const uint8_t* pData, size_t uiSize) : m_pData(pData), m_uiSize(uiSize) {}

  uint8_t     byte();
  uint32_t    below(uint32_t uiBound); ///< 0 .. uiBound-1, from as few bytes as that needs
  int32_t     int32();
  std::string rest();
  bool        empty() const { return m_uiPos >= m_uiSize; }

private:
  const uint8_t* m_pData;
  size_t         m_uiSize;
  size_t         m_uiPos = 0;
};

// ----- oracle

// A behaviour that contradicts the model: the detail goes to standard error
// and the process aborts, so that the fuzzer keeps the input.
[[noreturn]] void fuzzFail(const std::string& strWhat, const std::string& strDetail);

#define FUZZ_CHECK(condition, detail) \
  do                                  \
  {                                   \
    if (!(condition))                 \
    {                                 \
      fuzzFail(#condition, detail);   \
    }                                 \
  } while (0)

// Text with the bytes that do not print shown as \xNN, for failure details.
std::string printable(const std::string& strText);

#endif
