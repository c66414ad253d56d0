/*
 * File helpers for tests, with a temporary folder that lasts as long as its TempFolder object.
 * Failed writes, removals and folder creation throw std::runtime_error. A file that cannot be
 * opened for reading yields an empty string instead.
 */
#include "Files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

void writeFile(const std::string& strPath, const std::string& strContent)
{
  FILE*      pFile = fopen(strPath.c_str(), "wb");
  const bool bWritten = pFile != nullptr &&
                        fwrite(strContent.data(), 1, strContent.size(), pFile) == strContent.size();
  // fclose comes before the bWritten check so that a short write still closes the file; it also
  // reports errors from flushing.
  if (pFile == nullptr || fclose(pFile) != 0 || !bWritten)
  {
    throw std::runtime_error("cannot write " + strPath);
  }
}

std::string readFile(const std::string& strPath)
{
  std::string strContent;
  FILE*       pFile = fopen(strPath.c_str(), "rb");
  if (pFile == nullptr)
  {
    return strContent;
  }
  char   acBlock[4096];
  size_t uiRead;
  while ((uiRead = fread(acBlock, 1, sizeof(acBlock), pFile)) > 0)
  {
    strContent.append(acBlock, uiRead);
  }
  fclose(pFile);
  return strContent;
}

bool fileExists(const std::string& strPath)
{
  struct stat cStat;
  return stat(strPath.c_str(), &cStat) == 0;
}

void removePath(const std::string& strPath)
{
  // A path that is already gone counts as removed.
  if (remove(strPath.c_str()) != 0 && errno != ENOENT)
  {
    throw std::runtime_error("cannot remove " + strPath);
  }
}

void makeFolder(const std::string& strPath)
{
  if (mkdir(strPath.c_str(), 0700) != 0)
  {
    throw std::runtime_error("cannot make the folder " + strPath);
  }
}

TempFolder::TempFolder()
{
  std::string strTemplate = (std::filesystem::temp_directory_path() / "drav-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so it needs the string's own buffer.
  if (mkdtemp(&strTemplate[0]) == nullptr)
  {
    throw std::runtime_error("cannot make a folder from " + strTemplate);
  }
  m_strPath = strTemplate;
}

TempFolder::~TempFolder()
{
  // Takes the error in place of an exception, which must not leave a destructor.
  std::error_code cIgnored;
  std::filesystem::remove_all(m_strPath, cIgnored);
}

void TempFolder::write(const std::string& strName, const std::string& strContent) const
{
  writeFile(file(strName), strContent);
}
