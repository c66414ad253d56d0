// Fuzz target: the whole layer decision (classification, budget, scaling,
// knapsack, report, carrying forward, decision lists) on small fuzzed
// configurations and bit tables.
// Input: bytes read from the front (ByteReader): layer count, rates, frame
// count, ratios, then the pairs of every picture of every layer.
//
// Checked against a straightforward model of the decision that solves each
// knapsack with the full-table reference: the optimised solver (also with a
// fuzzed block size) gives the reference's decisions, and the run prints the
// model's reports, warnings and errors, writes its lists and leaves its
// carried-forward pairs. A run the model expects to fail is only made in
// builds where a failed check returns (NDEBUG); the debug build runs the
// layers before the failing one.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "DRAVAnalyser.h"
#include "FullTableKnapsack.h"
#include "FuzzSupport.h"
#include "knapsack/Knapsack.h"

namespace
{
typedef std::pair<Int, Int> Pair; ///< (with, without) inter-layer prediction

struct Run
{
  UInt                           uiFrameNum = 0;
  UInt                           uiInFps = 0;
  std::vector<UInt>              auiFps;
  std::vector<float>             afRatio;
  std::vector<std::vector<Pair>> aaPairs; ///< [layer][frame index], 0 where not held
  std::vector<Int>               aiTotals;
  Int                            iBlockItems = 1; ///< for the blocked solver
};

// Ratios that pass the checks: mostly ordinary ones, sometimes any float
// that does not compare below 1.0 (NaN, infinity, huge values included).
float fuzzedRatio(ByteReader& rcInput)
{
  const uint32_t uiKind = rcInput.below(8);
  if (uiKind < 6)
  {
    return 1.0f + static_cast<float>(rcInput.below(256)) / 128.0f;
  }
  if (uiKind == 6)
  {
    const int32_t iBits = rcInput.int32();
    float         fRatio;
    memcpy(&fRatio, &iBits, sizeof(fRatio));
    return fRatio < 1.0f ? 1.0f + std::fabs(fRatio) : fRatio;
  }
  const float afSpecial[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), 1e10f, 1.05f, 16.0f};
  return afSpecial[rcInput.below(5)];
}

// Small values, so that ties, zeros and negative deltas are common and the
// knapsack stays small; in a quarter of the runs large ones too, for the
// scaling and the 32-bit limits.
Int fuzzedBits(ByteReader& rcInput, uint32_t uiScale)
{
  if (uiScale < 2)
  {
    return static_cast<Int>(rcInput.below(64));
  }
  if (uiScale == 2)
  {
    return static_cast<Int>(rcInput.below(4096)) - 512;
  }
  switch (rcInput.below(4))
  {
  case 0:
    return static_cast<Int>(rcInput.below(64));
  case 1:
    return static_cast<Int>(rcInput.below(1u << 20));
  case 2:
    return static_cast<Int>(rcInput.below(1u << 30));
  default:
    return rcInput.int32();
  }
}

// False when the tables could not come from the data reader (an anchor
// total outside 32 bits is refused there).
bool decodeRun(ByteReader& rcInput, Run& rcRun)
{
  const UInt uiLayers = 2 + rcInput.below(3);
  rcRun.auiFps.push_back(1 + rcInput.below(2));
  for (UInt uiLayer = 1; uiLayer < uiLayers; uiLayer++)
  {
    rcRun.auiFps.push_back(rcRun.auiFps.back() * (1 + rcInput.below(3)));
  }
  rcRun.uiInFps = rcRun.auiFps.back() * (1 + rcInput.below(2));
  rcRun.uiFrameNum = 1 + rcInput.below(24);
  for (UInt uiLayer = 0; uiLayer < uiLayers; uiLayer++)
  {
    rcRun.afRatio.push_back(fuzzedRatio(rcInput));
  }
  const uint32_t uiScale = rcInput.below(4);
  rcRun.aaPairs.assign(uiLayers, std::vector<Pair>(rcRun.uiFrameNum, Pair(0, 0)));
  rcRun.aiTotals.assign(uiLayers, 0);
  long long llTotal = 0;
  for (UInt uiLayer = 0; uiLayer < uiLayers; uiLayer++)
  {
    const UInt uiStep = rcRun.uiInFps / rcRun.auiFps[uiLayer];
    for (UInt uiFrame = 0; uiFrame < rcRun.uiFrameNum; uiFrame += uiStep)
    {
      Pair& rPair = rcRun.aaPairs[uiLayer][uiFrame];
      rPair.first = fuzzedBits(rcInput, uiScale);
      rPair.second = fuzzedBits(rcInput, uiScale);
      llTotal += rPair.first;
      if (llTotal < INT_MIN || llTotal > INT_MAX)
      {
        return false;
      }
    }
    rcRun.aiTotals[uiLayer] = static_cast<Int>(llTotal);
  }
  rcRun.iBlockItems = 1 + static_cast<Int>(rcInput.below(24));
  return true;
}

// ----- the model

bool fitsInt(long long llValue)
{
  return llValue >= INT_MIN && llValue <= INT_MAX;
}

std::string formatted(const char* pcFormat, double dValue)
{
  char acText[64];
  snprintf(acText, sizeof(acText), pcFormat, dValue);
  return acText;
}

// 0 bits over an anchor of 0 prints as "-nan" on every processor.
std::string percentOf(long long llBits, float fAnchor)
{
  const float fPercent = static_cast<float>(llBits) * 100.0f / fAnchor;
  return std::isnan(fPercent) ? "-nan" : formatted("%.2f", fPercent);
}

std::string reportText(UInt uiLayer, Int iAnchor, float fRatio, long long llWithMA,
                       long long llWithoutMA)
{
  const float fAnchor = static_cast<float>(iAnchor);
  return "\n" + std::string(60, '#') + "\n Layer : " + std::to_string(uiLayer) +
         "\n Anchor bits : " + std::to_string(iAnchor) +
         "\n Tolerated loss as requiring : " + formatted("%.2f", fRatio * 100.0f) +
         "%\n Theoretical bits with MA : " + std::to_string(llWithMA) +
         "\n Ratio (theoretical bits with MA/anchor bits) : " + percentOf(llWithMA, fAnchor) +
         "%\n Theoretical bits without MA : " + std::to_string(llWithoutMA) +
         "\n Ratio (theoretical bits without MA/anchor bits) : " + percentOf(llWithoutMA, fAnchor) +
         "%\n";
}

// ratio x anchor + 0.5 from the anchor in single precision; the release
// build rounds the product to single precision first.
double budget(float fRatio, Int iAnchor)
{
  const float fAnchor = static_cast<float>(iAnchor);
#ifdef NDEBUG
  return static_cast<double>(fRatio * fAnchor) + 0.5;
#else
  return static_cast<double>(fRatio) * static_cast<double>(fAnchor) + 0.5;
#endif
}

std::string idList(const std::vector<Int>& aiDecision, UInt uiLowStep)
{
  std::string strList;
  for (UInt i = 0; i < aiDecision.size(); i += uiLowStep)
  {
    strList += aiDecision[i] == 1 ? std::to_string(i) + "\n" : "";
  }
  return strList;
}

// Solves with the reference and checks the optimised solver against it.
std::vector<Int> solveCandidates(const std::vector<Int>& aiWeight, const std::vector<Int>& aiPrice,
                                 Int iCapacity, Int iBlockItems)
{
  const Int        iNumber = static_cast<Int>(aiWeight.size());
  std::vector<Int> aiReference(aiWeight.size(), -1);
  fullTableKnapsack(iNumber, aiWeight.data(), aiPrice.data(), iCapacity, aiReference.data());
  std::vector<Int> aiFast(aiWeight.size(), -1);
  FUZZ_CHECK(solveKnapsack(iNumber, aiWeight.data(), aiPrice.data(), iCapacity, aiFast.data()),
             "solver memory");
  std::vector<Int> aiBlocks(aiWeight.size(), -1);
  const Int        iBlock = std::min(iBlockItems, iNumber);
  FUZZ_CHECK(solveKnapsackInBlocks(iNumber, aiWeight.data(), aiPrice.data(), iCapacity,
                                   aiBlocks.data(), iBlock),
             "solver memory");
  std::string strInstance = "capacity " + std::to_string(iCapacity) + ", (weight, price):";
  for (size_t k = 0; k < aiWeight.size(); k++)
  {
    strInstance += " (" + std::to_string(aiWeight[k]) + ", " + std::to_string(aiPrice[k]) + ")";
  }
  FUZZ_CHECK(aiFast == aiReference, "solveKnapsack differs from the full table: " + strInstance);
  FUZZ_CHECK(aiBlocks == aiReference,
             "blocks of " + std::to_string(iBlock) + " differ from the full table: " + strInstance);
  return aiReference;
}

struct Outcome
{
  std::string                    strOut;
  std::vector<std::string>       astrLists;         ///< layers 1 up to the failing one (excluded)
  UInt                           uiFailedLayer = 0; ///< 0 when every layer passes
  size_t                         uiFailedLayerOut = 0; ///< where the failing layer's output starts
  std::vector<std::vector<Pair>> aaPairs;              ///< after every layer was decided
};

// One layer's decision; false when it is turned away.
bool modelLayer(Run& rcRun, UInt uiLayer, Outcome& rcOutcome)
{
  const UInt               uiLowStep = rcRun.uiInFps / rcRun.auiFps[uiLayer - 1];
  const UInt               uiHighStep = rcRun.uiInFps / rcRun.auiFps[uiLayer];
  std::vector<Pair>&       aPairs = rcRun.aaPairs[uiLayer];
  const std::vector<Pair>& aLower = rcRun.aaPairs[uiLayer - 1];
  const std::string        strLayer = std::to_string(uiLayer);
  const std::string        strSumsError =
      "\n Error : The bit sums are out of range on layer " + strLayer + "\n";

  const double dBudget = budget(rcRun.afRatio[uiLayer], rcRun.aiTotals[uiLayer]);
  if (!(dBudget > -2147483649.0 && dBudget < 2147483648.0))
  {
    rcOutcome.strOut +=
        "\n Error : The tolerance budget is out of range on layer " + strLayer + "\n";
    return false;
  }
  long long         llLeft = static_cast<Int>(dBudget);
  std::vector<Int>  aiDecision(rcRun.uiFrameNum, 0);
  std::vector<Int>  aiWeight, aiPrice;
  std::vector<UInt> auiCandidate;
  for (UInt i = 0; i < rcRun.uiFrameNum; i += uiHighStep)
  {
    const long long llDelta = static_cast<long long>(aPairs[i].second) - aPairs[i].first;
    if (i % uiLowStep != 0)
    {
      llLeft -= aPairs[i].first;
    }
    else if (llDelta <= 0)
    {
      aiDecision[i] = 1;
      llLeft -= static_cast<long long>(aPairs[i].second) + aLower[i].first;
    }
    else
    {
      if (llDelta < aLower[i].second)
      {
        auiCandidate.push_back(i);
        aiWeight.push_back(static_cast<Int>(llDelta));
        aiPrice.push_back(static_cast<Int>(aLower[i].second - llDelta));
      }
      llLeft -= static_cast<long long>(aPairs[i].first) + aLower[i].first;
    }
  }
  if (llLeft < 0)
  {
    rcOutcome.strOut += "\n Warning : The constrain is too tight on layer " + strLayer + "\n";
    llLeft = 0;
  }
  int iShift = 0;
  for (; llLeft > 0x40000; iShift++)
  {
    llLeft >>= 1;
  }
  long long llPrices = 0;
  for (size_t k = 0; k < aiWeight.size(); k++)
  {
    aiWeight[k] >>= iShift;
    aiPrice[k] >>= iShift;
    llPrices += aiPrice[k];
  }
  if (!fitsInt(llPrices))
  {
    rcOutcome.strOut += strSumsError;
    return false;
  }
  if (!auiCandidate.empty())
  {
    const std::vector<Int> aiTaken =
        solveCandidates(aiWeight, aiPrice, static_cast<Int>(llLeft), rcRun.iBlockItems);
    for (size_t k = 0; k < auiCandidate.size(); k++)
    {
      aiDecision[auiCandidate[k]] = aiTaken[k];
    }
  }

  long long llWithMA = 0, llWithoutMA = 0;
  for (UInt i = 0; i < rcRun.uiFrameNum; i += uiHighStep)
  {
    if (i % uiLowStep != 0)
    {
      llWithMA += aPairs[i].first;
      llWithoutMA += aPairs[i].first;
    }
    else if (aiDecision[i] == 1)
    {
      llWithMA += static_cast<long long>(aPairs[i].second) + aLower[i].first;
      llWithoutMA += aPairs[i].second;
    }
    else
    {
      llWithMA += static_cast<long long>(aPairs[i].first) + aLower[i].first;
      llWithoutMA += static_cast<long long>(aPairs[i].first) + aLower[i].second;
    }
  }
  if (!fitsInt(llWithMA) || !fitsInt(llWithoutMA))
  {
    rcOutcome.strOut += strSumsError;
    return false;
  }
  rcOutcome.strOut +=
      reportText(uiLayer, rcRun.aiTotals[uiLayer], rcRun.afRatio[uiLayer], llWithMA, llWithoutMA);

  for (UInt i = 0; i < rcRun.uiFrameNum; i += uiLowStep)
  {
    const Int       iOwn = aiDecision[i] == 1 ? aPairs[i].second : aPairs[i].first;
    const long long llTotal = static_cast<long long>(iOwn) + aLower[i].first;
    const long long llChain =
        static_cast<long long>(iOwn) + (aiDecision[i] == 1 ? 0 : aLower[i].second);
    if (!fitsInt(llTotal) || !fitsInt(llChain))
    {
      rcOutcome.strOut += strSumsError;
      return false;
    }
    aPairs[i] = Pair(static_cast<Int>(llTotal), static_cast<Int>(llChain));
  }
  rcOutcome.astrLists.push_back(idList(aiDecision, uiLowStep));
  return true;
}

Outcome modelRun(Run cRun)
{
  Outcome cOutcome;
  for (UInt uiLayer = 1; uiLayer < cRun.auiFps.size(); uiLayer++)
  {
    const size_t uiLayerOut = cOutcome.strOut.size();
    if (!modelLayer(cRun, uiLayer, cOutcome))
    {
      cOutcome.uiFailedLayer = uiLayer;
      cOutcome.uiFailedLayerOut = uiLayerOut;
      break;
    }
  }
  cOutcome.aaPairs = cRun.aaPairs;
  return cOutcome;
}

// ----- the analyser

struct ParametersProbe : DRAVParameters
{
  explicit ParametersProbe(const Run& rcRun)
  {
    m_uiLayerNum = static_cast<UInt>(rcRun.auiFps.size());
    m_uiFrameNum = rcRun.uiFrameNum;
    m_uiInFps = rcRun.uiInFps;
    m_pcLayerParameters = new LayerParameters[m_uiLayerNum];
    for (UInt uiLayer = 0; uiLayer < m_uiLayerNum; uiLayer++)
    {
      m_pcLayerParameters[uiLayer].m_uiFps = rcRun.auiFps[uiLayer];
      m_pcLayerParameters[uiLayer].m_fTolerableRatio = rcRun.afRatio[uiLayer];
      m_pcLayerParameters[uiLayer].m_strOutputFile = listPath(uiLayer);
    }
  }

  static std::string listPath(UInt uiLayer)
  {
    return privateFile("l" + std::to_string(uiLayer) + "_decisions.txt");
  }
};

struct AnalyserProbe : DRAVAnalyser
{
  AnalyserProbe(DRAVParameters* pcParameters, const Run& rcRun)
  {
    m_pcDRAVParameters = pcParameters;
    FUZZ_CHECK(xInitData() == Err::m_nOK, "tables allocated");
    for (size_t uiLayer = 0; uiLayer < rcRun.aaPairs.size(); uiLayer++)
    {
      for (UInt uiFrame = 0; uiFrame < rcRun.uiFrameNum; uiFrame++)
      {
        m_aaaiFrameBits[uiLayer][uiFrame][0] = rcRun.aaPairs[uiLayer][uiFrame].first;
        m_aaaiFrameBits[uiLayer][uiFrame][1] = rcRun.aaPairs[uiLayer][uiFrame].second;
      }
      m_aiTotalBits[uiLayer] = rcRun.aiTotals[uiLayer];
    }
  }
  ~AnalyserProbe() { xUninitData(); }

  using DRAVAnalyser::xDumpLayer;
  using DRAVAnalyser::xProcessLayer;
  Pair pair(size_t uiLayer, UInt uiFrame) const
  {
    return Pair(m_aaaiFrameBits[uiLayer][uiFrame][0], m_aaaiFrameBits[uiLayer][uiFrame][1]);
  }
};

std::string describe(const Run& rcRun)
{
  std::string strRun =
      "in " + std::to_string(rcRun.uiInFps) + " frames " + std::to_string(rcRun.uiFrameNum);
  for (size_t uiLayer = 0; uiLayer < rcRun.auiFps.size(); uiLayer++)
  {
    strRun += "\nlayer " + std::to_string(uiLayer) + " fps " +
              std::to_string(rcRun.auiFps[uiLayer]) + " ratio " +
              formatted("%.9g", rcRun.afRatio[uiLayer]) + ":";
    for (const Pair& rPair : rcRun.aaPairs[uiLayer])
    {
      strRun += " (" + std::to_string(rPair.first) + "," + std::to_string(rPair.second) + ")";
    }
  }
  return strRun;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize)
{
  ByteReader cInput(pData, uiSize);
  Run        cRun;
  if (!decodeRun(cInput, cRun))
  {
    return 0;
  }
  const Outcome cExpected = modelRun(cRun);
  const UInt    uiLayers = static_cast<UInt>(cRun.auiFps.size());
  for (UInt uiLayer = 0; uiLayer < uiLayers; uiLayer++)
  {
    removePath(ParametersProbe::listPath(uiLayer));
  }

  ParametersProbe cParameters(cRun);
  AnalyserProbe   cAnalyser(&cParameters, cRun);
  OutputCapture   cOutput(false);
#ifdef NDEBUG
  const bool bWholeRun = true;
#else
  const bool bWholeRun = cExpected.uiFailedLayer == 0; // a failed check would abort
#endif
  if (bWholeRun)
  {
    const ErrVal nRun = cAnalyser.go();
    FUZZ_CHECK((nRun == Err::m_nOK) == (cExpected.uiFailedLayer == 0), describe(cRun));
  }
  else
  {
    for (UInt uiLayer = 1; uiLayer < cExpected.uiFailedLayer; uiLayer++)
    {
      FUZZ_CHECK(cAnalyser.xProcessLayer(static_cast<int>(uiLayer)) == Err::m_nOK, describe(cRun));
      FUZZ_CHECK(cAnalyser.xDumpLayer(static_cast<int>(uiLayer)) == Err::m_nOK, describe(cRun));
    }
  }
  const std::string strOut = cOutput.out();
  const std::string strExpectedOut =
      bWholeRun ? cExpected.strOut : cExpected.strOut.substr(0, cExpected.uiFailedLayerOut);
  FUZZ_CHECK(strOut == strExpectedOut,
             describe(cRun) + "\nprinted:\n" + strOut + "\nexpected:\n" + strExpectedOut);

  FUZZ_CHECK(!fileExists(ParametersProbe::listPath(0)), "no list for the base layer");
  for (UInt uiLayer = 1; uiLayer < uiLayers; uiLayer++)
  {
    const std::string strPath = ParametersProbe::listPath(uiLayer);
    if (uiLayer <= cExpected.astrLists.size())
    {
      FUZZ_CHECK(readFile(strPath) == cExpected.astrLists[uiLayer - 1],
                 describe(cRun) + "\nlayer " + std::to_string(uiLayer) + " list:\n" +
                     readFile(strPath) + "\nexpected:\n" + cExpected.astrLists[uiLayer - 1]);
    }
    else
    {
      FUZZ_CHECK(!fileExists(strPath), "no list once a layer failed: " + describe(cRun));
    }
  }
  if (cExpected.uiFailedLayer == 0)
  {
    for (UInt uiLayer = 0; uiLayer < uiLayers; uiLayer++)
    {
      for (UInt uiFrame = 0; uiFrame < cRun.uiFrameNum; uiFrame++)
      {
        FUZZ_CHECK(cAnalyser.pair(uiLayer, uiFrame) == cExpected.aaPairs[uiLayer][uiFrame],
                   describe(cRun) + "\ncarried forward: layer " + std::to_string(uiLayer) +
                       " frame " + std::to_string(uiFrame));
      }
    }
  }
  return 0;
}
