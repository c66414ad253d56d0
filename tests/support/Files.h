#ifndef DRAV_SUPPORT_FILES_H
#define DRAV_SUPPORT_FILES_H

#include <string>

// Files and folders of tests and fuzz targets. A fixture that cannot be
// written or removed is a broken test, not a finding: that throws.
void        writeFile(const std::string& strPath, const std::string& strContent);
std::string readFile(const std::string& strPath); ///< "" when it cannot be read
bool        fileExists(const std::string& strPath);
void        removePath(const std::string& strPath); ///< a file or an empty folder, if there
void        makeFolder(const std::string& strPath);

// A fresh folder of its own under TMPDIR, removed with its contents.
class TempFolder
{
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return m_strPath; }
  std::string        file(const std::string& strName) const { return m_strPath + "/" + strName; }
  void               write(const std::string& strName, const std::string& strContent) const;
  std::string        read(const std::string& strName) const { return readFile(file(strName)); }
  bool               exists(const std::string& strName) const { return fileExists(file(strName)); }

private:
  std::string m_strPath;
};

#endif
