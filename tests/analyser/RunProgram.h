#ifndef DRAV_TEST_RUNPROGRAM_H
#define DRAV_TEST_RUNPROGRAM_H

#include <string>
#include <vector>

// What a finished process left behind.
struct RunResult
{
  std::string strOut;
  std::string strErr;
  int         iExitStatus = -1; ///< -1 when a signal ended it
  int         iSignal = 0;      ///< 0 when it exited
};

// A fresh folder of its own for one test case, removed with its contents.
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
  std::string        read(const std::string& strName) const;
  bool               exists(const std::string& strName) const;

private:
  std::string m_strPath;
};

// Runs the program with the arguments inside the folder and waits for it.
// Standard output goes to a file that is read back, or to strStdoutPath
// when one is given (then strOut stays empty).
RunResult runProgram(const std::string& strProgram, const std::vector<std::string>& astrArgs,
                     const TempFolder& rcFolder, const std::string& strStdoutPath = "");

#endif
