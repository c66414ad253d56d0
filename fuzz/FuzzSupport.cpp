#include "FuzzSupport.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "DeviceNodes.h"

// Present when a sanitizer runtime is linked in: where its reports go.
extern "C" void __sanitizer_set_report_fd(void* pFd) __attribute__((weak));

namespace
{
// The standard error the process started with, kept open while a capture
// points fd 2 elsewhere.
int g_iOriginalErr = STDERR_FILENO;
// The capture in progress, so that a failure can give the streams back first.
OutputCapture* g_pcActiveCapture = nullptr;

int captureFile(const char* pcName)
{
  const int iFd = open(privateFile(pcName).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (iFd < 0)
  {
    fuzzFail("open a capture file", pcName);
  }
  return iFd;
}

std::string takeAll(int iFd)
{
  std::string strContent;
  char        acBlock[4096];
  ssize_t     iRead;
  for (off_t iPos = 0; (iRead = pread(iFd, acBlock, sizeof(acBlock), iPos)) > 0; iPos += iRead)
  {
    strContent.append(acBlock, static_cast<size_t>(iRead));
  }
  // Standard output shared this file's offset: back to the start for the next call.
  if (ftruncate(iFd, 0) != 0 || lseek(iFd, 0, SEEK_SET) != 0)
  {
    fuzzFail("empty a capture file", "");
  }
  return strContent;
}

void redirect(int iFrom, int iTo)
{
  if (dup2(iFrom, iTo) < 0)
  {
    fuzzFail("redirect a standard stream", std::to_string(errno));
  }
}
} // namespace

const TempFolder& privateFolder()
{
  static const TempFolder s_cFolder;
  // Configured names end at white space, and the targets name files by
  // their full path.
  if (s_cFolder.path().find_first_of(" \t\n\r\v\f") != std::string::npos)
  {
    fprintf(stderr, "TMPDIR must not contain white space: %s\n", s_cFolder.path().c_str());
    abort();
  }
  return s_cFolder;
}

std::string privateFile(const std::string& strName)
{
  return privateFolder().file(strName);
}

namespace
{
int outCaptureFd()
{
  static const int s_iFd = captureFile("capture.out");
  return s_iFd;
}

int errCaptureFd()
{
  static const int s_iFd = captureFile("capture.err");
  return s_iFd;
}

// Where every write fails: a full device of the private folder's own, never
// the machine's /dev/full; where no device node may be made, a pipe whose
// reader is gone, with SIGPIPE ignored, so that each write fails with EPIPE.
int failingOutputFd()
{
  static const int s_iFd = []
  {
    const std::string strNode = privateFile("full");
    if (makeDeviceNode(strNode, DeviceNode::FULL).empty())
    {
      const int iFull = open(strNode.c_str(), O_WRONLY | O_CLOEXEC);
      if (iFull < 0)
      {
        fuzzFail("open the full device", strNode);
      }
      return iFull;
    }
    int aiPipe[2];
    if (pipe2(aiPipe, O_CLOEXEC) != 0)
    {
      fuzzFail("make a pipe", "");
    }
    close(aiPipe[0]);
    signal(SIGPIPE, SIG_IGN);
    return aiPipe[1];
  }();
  return s_iFd;
}

// Sanitizer reports must reach the real standard error while fd 2 is caught.
void keepReportsOnOriginalErr()
{
  static const bool s_bKept = []
  {
    g_iOriginalErr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (g_iOriginalErr < 0)
    {
      g_iOriginalErr = STDERR_FILENO;
      fuzzFail("keep standard error", "");
    }
    if (__sanitizer_set_report_fd != nullptr)
    {
      __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(g_iOriginalErr)));
    }
    return true;
  }();
  (void)s_bKept;
}
} // namespace

OutputCapture::OutputCapture(bool bStderrToo, bool bStdoutFull) : m_bStderrToo(bStderrToo)
{
  keepReportsOnOriginalErr();
  fflush(stdout);
  fflush(stderr);
  m_iSavedOut = dup(STDOUT_FILENO);
  if (bStdoutFull)
  {
    redirect(failingOutputFd(), STDOUT_FILENO);
  }
  else
  {
    redirect(outCaptureFd(), STDOUT_FILENO);
  }
  if (m_bStderrToo)
  {
    m_iSavedErr = dup(STDERR_FILENO);
    redirect(errCaptureFd(), STDERR_FILENO);
  }
  g_pcActiveCapture = this;
}

OutputCapture::~OutputCapture()
{
  stop();
}

std::string OutputCapture::out()
{
  stop();
  return m_strOut;
}

std::string OutputCapture::err()
{
  stop();
  return m_strErr;
}

void OutputCapture::stop()
{
  if (m_bStopped)
  {
    return;
  }
  m_bStopped = true;
  g_pcActiveCapture = nullptr;
  fflush(stdout);
  fflush(stderr);
  // A stream left in error (a full device) would fail the next run's writes too.
  clearerr(stdout);
  clearerr(stderr);
  redirect(m_iSavedOut, STDOUT_FILENO);
  close(m_iSavedOut);
  m_strOut = takeAll(outCaptureFd());
  if (m_bStderrToo)
  {
    redirect(m_iSavedErr, STDERR_FILENO);
    close(m_iSavedErr);
    m_strErr = takeAll(errCaptureFd());
  }
}

uint8_t ByteReader::byte()
{
  return m_uiPos < m_uiSize ? m_pData[m_uiPos++] : 0;
}

uint32_t ByteReader::below(uint32_t uiBound)
{
  uint32_t uiValue = byte();
  if (uiBound > 0x100)
  {
    uiValue |= static_cast<uint32_t>(byte()) << 8;
  }
  if (uiBound > 0x10000)
  {
    uiValue |= static_cast<uint32_t>(byte()) << 16;
    uiValue |= static_cast<uint32_t>(byte()) << 24;
  }
  return uiBound == 0 ? 0 : uiValue % uiBound;
}

int32_t ByteReader::int32()
{
  uint32_t uiValue = 0;
  for (int iByte = 0; iByte < 4; iByte++)
  {
    uiValue |= static_cast<uint32_t>(byte()) << (8 * iByte);
  }
  return static_cast<int32_t>(uiValue);
}

std::string ByteReader::rest()
{
  const size_t uiFrom = m_uiPos < m_uiSize ? m_uiPos : m_uiSize;
  m_uiPos = m_uiSize;
  return std::string(reinterpret_cast<const char*>(m_pData) + uiFrom, m_uiSize - uiFrom);
}

void fuzzFail(const std::string& strWhat, const std::string& strDetail)
{
  if (g_pcActiveCapture != nullptr)
  {
    g_pcActiveCapture->stop();
  }
  dprintf(g_iOriginalErr, "\nfuzz check failed: %s\n%s\n", strWhat.c_str(), strDetail.c_str());
  abort();
}

std::string printable(const std::string& strText)
{
  std::string strShown;
  for (unsigned char c : strText)
  {
    if (c == '\n' || (c >= 0x20 && c < 0x7f && c != '\\'))
    {
      strShown += static_cast<char>(c);
    }
    else
    {
      char acEscape[8];
      snprintf(acEscape, sizeof(acEscape), "\\x%02x", c);
      strShown += acEscape;
    }
  }
  return strShown;
}
