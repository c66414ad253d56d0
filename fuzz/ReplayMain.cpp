// Runs saved inputs through a fuzz target without libFuzzer, so that a corpus
// or a crash found by the fuzzer reruns under any compiler:
//   fuzz_<target> FILE_OR_FOLDER...
// A folder stands for every file in it, in name order. No input at all is
// an error, so that a mistyped path cannot pass for a clean run.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace
{
bool runFile(const std::filesystem::path& rcPath)
{
  std::ifstream cFile(rcPath, std::ios::binary);
  if (!cFile)
  {
    fprintf(stderr, "cannot read %s\n", rcPath.c_str());
    return false;
  }
  const std::vector<char> acData((std::istreambuf_iterator<char>(cFile)),
                                 std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(acData.data()), acData.size());
  return true;
}
} // namespace

int main(int argc, char** argv)
{
  size_t uiRun = 0;
  for (int iArg = 1; iArg < argc; iArg++)
  {
    std::vector<std::filesystem::path> acFiles;
    std::error_code                    cError;
    if (std::filesystem::is_directory(argv[iArg], cError))
    {
      for (const auto& rcEntry : std::filesystem::directory_iterator(argv[iArg]))
      {
        if (rcEntry.is_regular_file())
        {
          acFiles.push_back(rcEntry.path());
        }
      }
      std::sort(acFiles.begin(), acFiles.end());
    }
    else
    {
      acFiles.push_back(argv[iArg]);
    }
    for (const auto& rcFile : acFiles)
    {
      if (!runFile(rcFile))
      {
        return 1;
      }
      uiRun++;
    }
  }
  printf("%zu inputs replayed\n", uiRun);
  return uiRun > 0 ? 0 : 1;
}
