// The least a run of the analyser can take on this machine, for the
// benchmark to measure the analyser against: what any program that gives
// the same answer must do, and nothing more.
//   Limit CONFIG LINES...
// LINES: for each enhancement layer, the number of lines of its decision
// list as the analyser writes it. The program
// - reads the configuration (the analyser's layout, no checks, no label);
// - reads every distinct bit count file once, by name, 64 KiB a read(),
//   and parses its integers with a byte loop whose state stays in
//   registers, summing the anchor bits as it goes;
// - makes one pass over each enhancement layer's pictures, and its lower
//   layer's as read, for the budget,
//   the candidates' weights and prices and the pictures that drop
//   prediction on their own, then halves the candidates' weights and prices
//   as the analyser does;
// - writes each layer's list with as many lines as the analyser's, into a
//   new file renamed over the list, as the analyser replaces a list.
// It solves no knapsack and carries nothing forward: the benchmark adds
// the least exact knapsack time it measured on the case's candidates. Its
// lists hold the first LINES frame indices of the pictures that drop on
// their own or are candidates, so their lengths are about the analyser's,
// not their bytes. No fault is survived: a message and status 1.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const size_t    READ_BYTES = 64 * 1024;
const long long MAX_CAPACITY = 262144;

struct Layer
{
  float       fRatio = 1;
  unsigned    uiFps = 1;
  std::string strWithout, strWith, strList;
  int         iWithout = -1, iWith = -1; ///< the distinct files that feed them
};

[[noreturn]] void fail(const std::string& strWhat)
{
  fprintf(stderr, "Limit: %s\n", strWhat.c_str());
  exit(1);
}

// The configuration's value lines in order: the value is a line's first word.
std::vector<Layer> readConfig(const char* pcName, unsigned& ruiFrames, unsigned& ruiInFps)
{
  FILE* pFile = fopen(pcName, "r");
  if (pFile == nullptr)
  {
    fail(std::string(pcName) + ": cannot open");
  }
  std::vector<std::string> astrWords;
  char                     acLine[4096];
  for (unsigned uiLine = 0; fgets(acLine, sizeof(acLine), pFile) != nullptr; uiLine++)
  {
    char acWord[4096] = "";
    if (uiLine >= 2 && acLine[0] != '-' && sscanf(acLine, "%4095s", acWord) == 1)
    {
      astrWords.push_back(acWord);
    }
  }
  fclose(pFile);
  // Per layer: its name line, ratio, rate, the two files, the list.
  const unsigned uiLayers =
      astrWords.empty() ? 0 : static_cast<unsigned>(atoi(astrWords[0].c_str()));
  if (uiLayers < 2 || astrWords.size() < 3 + 6 * static_cast<size_t>(uiLayers))
  {
    fail(std::string(pcName) + ": not a configuration of two layers or more");
  }
  ruiFrames = static_cast<unsigned>(strtoul(astrWords[1].c_str(), nullptr, 10));
  ruiInFps = static_cast<unsigned>(strtoul(astrWords[2].c_str(), nullptr, 10));
  std::vector<Layer> acLayers(uiLayers);
  for (unsigned ui = 0; ui < uiLayers; ui++)
  {
    const std::string* pstr = &astrWords[3 + 6 * ui];
    sscanf(pstr[1].c_str(), "%f", &acLayers[ui].fRatio);
    acLayers[ui].uiFps = static_cast<unsigned>(strtoul(pstr[2].c_str(), nullptr, 10));
    acLayers[ui].strWithout = pstr[3];
    acLayers[ui].strWith = pstr[4];
    acLayers[ui].strList = pstr[5];
    if (acLayers[ui].uiFps == 0 || ruiInFps % acLayers[ui].uiFps != 0)
    {
      fail("layer " + std::to_string(ui) + ": its rate does not divide the input rate");
    }
  }
  return acLayers;
}

// The first uiCount integers of the file (zeros past its end), parsed byte
// by byte: a NUL after each buffer's bytes ends the scan of digits, so the
// loop tests for the buffer's end once a value, not once a byte.
std::unique_ptr<int[]> readValues(const std::string& strName, size_t uiCount)
{
  const int iFd = open(strName.c_str(), O_RDONLY);
  if (iFd < 0)
  {
    fail(strName + ": cannot open");
  }
  std::unique_ptr<int[]>           aiValues(new int[uiCount]);
  std::unique_ptr<unsigned char[]> aucBuffer(new unsigned char[READ_BYTES + 1]);
  int*                             piOut = aiValues.get();
  int* const                       piEnd = piOut + uiCount;
  const unsigned char*             puc = aucBuffer.get();
  const unsigned char*             pucEnd = puc;
  unsigned                         uiValue = 0;
  bool                             bInValue = false;
  bool                             bNegative = false;
  while (piOut < piEnd)
  {
    if (puc == pucEnd)
    {
      const ssize_t iRead = read(iFd, aucBuffer.get(), READ_BYTES);
      if (iRead < 0)
      {
        fail(strName + ": cannot read");
      }
      if (iRead == 0)
      {
        break;
      }
      puc = aucBuffer.get();
      pucEnd = puc + iRead;
      aucBuffer[static_cast<size_t>(iRead)] = 0;
    }
    if (!bInValue && static_cast<unsigned>(*puc - '0') >= 10)
    {
      bNegative = *puc++ == '-';
      continue;
    }
    for (unsigned uiDigit = *puc - 0u - '0'; uiDigit < 10; uiDigit = *++puc - 0u - '0')
    {
      uiValue = 10 * uiValue + uiDigit;
    }
    bInValue = puc == pucEnd; // the value may go on in the next buffer
    if (!bInValue)
    {
      *piOut++ = bNegative ? -static_cast<int>(uiValue) : static_cast<int>(uiValue);
      uiValue = 0;
    }
  }
  if (bInValue && piOut < piEnd)
  {
    *piOut++ = bNegative ? -static_cast<int>(uiValue) : static_cast<int>(uiValue);
  }
  std::fill(piOut, piEnd, 0);
  close(iFd);
  return aiValues;
}

// The list's text: the first uiLines of the frame indices marked, written
// into a new file that is then renamed over the list.
void writeList(const std::string& strList, const std::vector<unsigned>& auiMarked, size_t uiLines)
{
  if (uiLines > auiMarked.size())
  {
    fail(strList + ": more lines asked than pictures that could drop prediction");
  }
  std::vector<char> acText(11 * uiLines + 1);
  char*             pcAt = acText.data();
  char* const       pcLimit = pcAt + acText.size();
  for (size_t ui = 0; ui < uiLines; ui++)
  {
    pcAt = std::to_chars(pcAt, pcLimit, auiMarked[ui]).ptr;
    *pcAt++ = '\n';
  }
  const std::string strNew = strList + ".limit-new";
  const int         iFd = open(strNew.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const size_t      uiBytes = static_cast<size_t>(pcAt - acText.data());
  if (iFd < 0 || write(iFd, acText.data(), uiBytes) != static_cast<ssize_t>(uiBytes) ||
      close(iFd) != 0 || rename(strNew.c_str(), strList.c_str()) != 0)
  {
    fail(strList + ": cannot write");
  }
}
} // namespace

int main(int argc, char** argv)
{
  if (argc < 2)
  {
    fail("usage: Limit CONFIG LINES...");
  }
  unsigned           uiFrames = 0;
  unsigned           uiInFps = 0;
  std::vector<Layer> acLayers = readConfig(argv[1], uiFrames, uiInFps);
  if (static_cast<size_t>(argc) != 1 + acLayers.size())
  {
    fail("usage: Limit CONFIG LINES... (one count of lines per enhancement layer)");
  }

  // Every distinct file once; the anchor bits summed per layer as read.
  std::vector<std::string>            astrRead;
  std::vector<std::unique_ptr<int[]>> aaiValues;
  std::vector<long long>              allAnchor(acLayers.size());
  long long                           llAnchor = 0;
  for (size_t uiLayer = 0; uiLayer < acLayers.size(); uiLayer++)
  {
    Layer&       rcLayer = acLayers[uiLayer];
    const size_t uiStep = uiInFps / rcLayer.uiFps;
    const size_t uiPictures = (uiFrames + uiStep - 1) / uiStep;
    int          aiFile[2] = {-1, -1};
    for (int iRole = 0; iRole < 2; iRole++)
    {
      const std::string& strName = iRole == 0 ? rcLayer.strWith : rcLayer.strWithout;
      for (size_t ui = 0; ui < astrRead.size(); ui++)
      {
        aiFile[iRole] = astrRead[ui] == strName ? static_cast<int>(ui) : aiFile[iRole];
      }
      if (aiFile[iRole] < 0)
      {
        aiFile[iRole] = static_cast<int>(astrRead.size());
        astrRead.push_back(strName);
        aaiValues.push_back(readValues(strName, uiPictures));
      }
    }
    rcLayer.iWith = aiFile[0];
    rcLayer.iWithout = aiFile[1];
    for (size_t ui = 0; ui < uiPictures; ui++)
    {
      llAnchor += aaiValues[aiFile[0]][ui];
    }
    allAnchor[uiLayer] = llAnchor;
  }

  for (size_t uiLayer = 1; uiLayer < acLayers.size(); uiLayer++)
  {
    const Layer&   rcLayer = acLayers[uiLayer];
    const Layer&   rcLower = acLayers[uiLayer - 1];
    const int*     piWith = aaiValues[rcLayer.iWith].get();
    const int*     piWithout = aaiValues[rcLayer.iWithout].get();
    const int*     piLowerWith = aaiValues[rcLower.iWith].get();
    const int*     piLowerWithout = aaiValues[rcLower.iWithout].get();
    const unsigned uiHighStep = uiInFps / rcLayer.uiFps;
    const unsigned uiLowStep = uiInFps / rcLower.uiFps;
    // The budget as the release build rounds it.
    const float fProduct =
        rcLayer.fRatio * static_cast<float>(static_cast<int>(allAnchor[uiLayer]));
    long long llCapacity = static_cast<long long>(static_cast<double>(fProduct) + 0.5);

    std::vector<int>      aiWeight, aiPrice;
    std::vector<unsigned> auiMarked;
    aiWeight.reserve(uiFrames / uiLowStep + 1);
    aiPrice.reserve(uiFrames / uiLowStep + 1);
    auiMarked.reserve(uiFrames / uiLowStep + 1);
    unsigned uiNextShared = 0;
    size_t   uiLow = 0;
    size_t   uiHigh = 0;
    for (unsigned i = 0; i < uiFrames; i += uiHighStep, uiHigh++)
    {
      if (i != uiNextShared)
      {
        llCapacity -= piWith[uiHigh];
        continue;
      }
      uiNextShared += uiLowStep;
      const long long llExtra = static_cast<long long>(piWithout[uiHigh]) - piWith[uiHigh];
      const int       iBelow = piLowerWithout[uiLow];
      const int       iBelowWith = piLowerWith[uiLow++];
      if (llExtra <= 0)
      {
        auiMarked.push_back(i);
        llCapacity -= static_cast<long long>(piWithout[uiHigh]) + iBelowWith;
        continue;
      }
      if (llExtra < iBelow)
      {
        aiWeight.push_back(static_cast<int>(llExtra));
        aiPrice.push_back(static_cast<int>(iBelow - llExtra));
        auiMarked.push_back(i);
      }
      llCapacity -= static_cast<long long>(piWith[uiHigh]) + iBelowWith;
    }
    int iShift = 0;
    for (llCapacity = llCapacity < 0 ? 0 : llCapacity; llCapacity > MAX_CAPACITY; llCapacity >>= 1)
    {
      iShift++;
    }
    long long llScaled = 0;
    for (size_t k = 0; k < aiWeight.size(); k++)
    {
      aiWeight[k] >>= iShift;
      aiPrice[k] >>= iShift;
      llScaled += aiWeight[k] + aiPrice[k];
    }
    writeList(rcLayer.strList, auiMarked, strtoul(argv[1 + uiLayer], nullptr, 10));
    // What was computed is shown, so that the compiler leaves no pass out.
    fprintf(stderr, "layer %zu: %zu candidates at capacity %lld, weights and prices %lld\n",
            uiLayer, aiWeight.size(), llCapacity, llScaled);
  }
  return 0;
}
