// Reading the bit count files in process: the reader alone on one file, in
// bytes and values per second, beside read() alone on the same file (what
// the page cache delivers); the reader on files of values of one length of
// digits each (1, 3 and 5) and of two lengths at random (1-2, 3-4, 4-5); and the analyser's init,
// its tables and every file of a two-layer run of 2,000,000 frames (1,000,000 candidates), laid out
// as make_inputs.py writes its million case: ten values a line, two to four digits each. --smoke
// makes the files a hundred times smaller.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "DRAVAnalyser.h"
#include "DRAVParameters.h"
#include "files/BitCountReader.h"

namespace
{
// The folder of the generated files, emptied and removed at the end.
std::string              g_strFolder;
std::vector<std::string> g_astrFiles;

std::string writeFile(const std::string& strName, const std::string& strText)
{
  const std::string strPath = g_strFolder + "/" + strName;
  FILE*             pFile = fopen(strPath.c_str(), "w");
  const bool        bWritten =
      pFile != nullptr && fwrite(strText.data(), 1, strText.size(), pFile) == strText.size();
  if (pFile == nullptr || fclose(pFile) != 0 || !bWritten)
  {
    fprintf(stderr, "ReaderBench: cannot write %s\n", strPath.c_str());
    exit(1);
  }
  g_astrFiles.push_back(strPath);
  return strPath;
}

// uiValues bit counts: mostly small pictures, an intra picture now and then.
std::string bitCounts(size_t uiValues, unsigned uiSeed)
{
  std::mt19937 cRandom(uiSeed);
  std::string  strText;
  for (size_t ui = 0; ui < uiValues; ui++)
  {
    const unsigned uiBits = ui % 32 == 0 ? 500 + cRandom() % 500 : 50 + cRandom() % 200;
    strText += std::to_string(uiBits) + (ui % 10 == 9 ? "\n" : " ");
  }
  return strText;
}

// uiValues values of uiDigits digits each, or of uiDigits and one more in
// turns drawn at random (bMixed), ten a line.
std::string valuesOfDigits(size_t uiValues, unsigned uiDigits, bool bMixed)
{
  std::mt19937 cRandom(uiDigits);
  std::string  strText;
  for (size_t ui = 0; ui < uiValues; ui++)
  {
    const unsigned uiLength = uiDigits + (bMixed ? cRandom() % 2 : 0);
    const unsigned uiLowest = uiLength == 1 ? 0 : static_cast<unsigned>(std::pow(10, uiLength - 1));
    const unsigned uiRange = uiLength == 1 ? 10 : 9 * uiLowest;
    strText += std::to_string(uiLowest + cRandom() % uiRange) + (ui % 10 == 9 ? "\n" : " ");
  }
  return strText;
}

// Two layers at 30 and 60 over a 60 Hz input; each file feeds its slot.
std::string writeRun(size_t uiFrames)
{
  std::string strConfig = "Benchmark of the reading\n--\n2\n" + std::to_string(uiFrames) + "\n60\n";
  for (int iLayer = 0; iLayer < 2; iLayer++)
  {
    const size_t      uiPictures = iLayer == 0 ? uiFrames / 2 : uiFrames;
    const std::string strLayer = "l" + std::to_string(iLayer);
    strConfig += "--\n" + strLayer + "\n" + (iLayer == 0 ? "1.00" : "1.04") + "\n" +
                 (iLayer == 0 ? "30" : "60") + "\n";
    strConfig += writeFile(strLayer + "_without.txt", bitCounts(uiPictures, 2 * iLayer + 1)) + "\n";
    strConfig += writeFile(strLayer + "_with.txt", bitCounts(uiPictures, 2 * iLayer)) + "\n";
    strConfig += g_strFolder + "/" + strLayer + "_decisions.txt\n";
  }
  return writeFile("run.cfg", strConfig + "--\n");
}

void removeFiles()
{
  for (const std::string& rstrFile : g_astrFiles)
  {
    unlink(rstrFile.c_str());
  }
  rmdir(g_strFolder.c_str());
}

void benchReader(benchmark::State& rState, std::string strFile, size_t uiBytes)
{
  long long llValues = 0;
  for (auto _ : rState)
  {
    const int       iFd = open(strFile.c_str(), O_RDONLY);
    BitCountReader* pcReader = nullptr;
    if (iFd < 0 || BitCountReader::create(pcReader) != Err::m_nOK ||
        pcReader->init(iFd) != Err::m_nOK)
    {
      rState.SkipWithError("cannot open the file");
      break;
    }
    Int iValue = 0;
    while (pcReader->readValue(iValue) == BitCountReader::VALUE)
    {
      benchmark::DoNotOptimize(iValue);
      llValues++;
    }
    pcReader->destroy();
    close(iFd);
  }
  rState.SetBytesProcessed(static_cast<int64_t>(uiBytes) * rState.iterations());
  rState.counters["values/s"] =
      benchmark::Counter(static_cast<double>(llValues), benchmark::Counter::kIsRate);
}

// The same file through read() in buffers of the reader's size, bytes untouched.
void benchReadAlone(benchmark::State& rState, std::string strFile, size_t uiBytes)
{
  std::string strBuffer(BitCountReader::DEFAULT_BUFFER_SIZE, '\0');
  for (auto _ : rState)
  {
    const int iFd = open(strFile.c_str(), O_RDONLY);
    while (read(iFd, &strBuffer[0], strBuffer.size()) > 0)
    {
      benchmark::DoNotOptimize(strBuffer.data());
    }
    close(iFd);
  }
  rState.SetBytesProcessed(static_cast<int64_t>(uiBytes) * rState.iterations());
}

// The analyser's init as the program calls it: the tables, then every file.
void benchInit(benchmark::State& rState, std::string strConfig)
{
  DRAVParameters* pcParameters = nullptr;
  char            acProgram[] = "DRAVAnalyser";
  char*           apcArgv[] = {acProgram, &strConfig[0], nullptr};
  if (DRAVParameters::create(pcParameters) != Err::m_nOK ||
      pcParameters->init(2, apcArgv) != Err::m_nOK)
  {
    rState.SkipWithError("the configuration is refused");
    return;
  }
  for (auto _ : rState)
  {
    DRAVAnalyser* pcAnalyser = nullptr;
    if (DRAVAnalyser::create(pcAnalyser) != Err::m_nOK ||
        pcAnalyser->init(pcParameters) != Err::m_nOK)
    {
      rState.SkipWithError("the files are refused");
      break;
    }
    pcAnalyser->destroy();
  }
  pcParameters->destroy();
}
} // namespace

int main(int argc, char** argv)
{
  bool bSmoke = false;
  int  iKept = 1;
  for (int i = 1; i < argc; i++)
  {
    if (std::strcmp(argv[i], "--smoke") == 0)
    {
      bSmoke = true;
      continue;
    }
    argv[iKept++] = argv[i];
  }
  argc = iKept;
  // Large tables from fresh pages in every round, as in a run of the program:
  // without this, the C library keeps the freed tables for the next round.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  char acFolder[] = "/tmp/ReaderBench-XXXXXX";
  if (mkdtemp(acFolder) == nullptr)
  {
    fprintf(stderr, "ReaderBench: cannot make a folder in /tmp\n");
    return 1;
  }
  g_strFolder = acFolder;
  const size_t      uiFrames = bSmoke ? 20000 : 2000000;
  const std::string strConfig = writeRun(uiFrames);
  const std::string strFile = g_astrFiles[3]; // layer 1, with inter-layer prediction
  struct stat       cStat;
  stat(strFile.c_str(), &cStat);
  const size_t uiBytes = static_cast<size_t>(cStat.st_size);

  benchmark::RegisterBenchmark("BitCountReader/readValue", benchReader, strFile, uiBytes);
  benchmark::RegisterBenchmark("read() alone", benchReadAlone, strFile, uiBytes);
  for (const char* pcDigits : {"1", "3", "5", "1-2", "3-4", "4-5"})
  {
    const std::string strDigits = pcDigits;
    const std::string strValues = writeFile(
        "digits" + strDigits + ".txt",
        valuesOfDigits(uiFrames, static_cast<unsigned>(pcDigits[0] - '0'), pcDigits[1] == '-'));
    stat(strValues.c_str(), &cStat);
    benchmark::RegisterBenchmark(("BitCountReader/readValue/digits" + strDigits).c_str(),
                                 benchReader, strValues, static_cast<size_t>(cStat.st_size));
  }
  benchmark::RegisterBenchmark("DRAVAnalyser::init", benchInit, strConfig)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
  {
    removeFiles();
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  removeFiles();
  return 0;
}
