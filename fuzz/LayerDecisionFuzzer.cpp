// Fuzz target: the whole layer decision (classification, budget, scaling,
// knapsack, report, carrying forward, decision lists) on small fuzzed
// configurations and bit tables.
// Input: bytes read from the front (ByteReader): layer count, rates, frame
// count, ratios, then the pairs of every picture of every layer.
//
// Checked, layer by layer, against what must hold whatever the code does:
// the list holds increasing shared frame indices and agrees with the
// decision table; a shared picture that needs no more bits without
// prediction drops it, one whose extra bits reach what it saves below keeps
// it; the candidates chosen fit the capacity, their price is the full-table
// optimum and ties go to the later pictures (the optimised solver, also in
// fuzzed blocks, gives the reference's choice on the same candidates); the
// warning comes exactly when the budget is below the bits with every
// candidate kept; the report's sums are the bits the list implies; the pairs
// carried forward are the bits the list implies; a layer is refused, with
// its message and no list, exactly when its budget or a sum leaves 32 bits.
// The debug build, where a refusal aborts, runs only the layers before the
// first one that could be refused.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "FullTableKnapsack.h"
#include "FuzzSupport.h"
#include "IntRange.h"
#include "knapsack/Knapsack.h"
#include "knapsack/SolverTesting.h"
#include "Probes.h"
#include "Scenario.h"
#include "ToleranceBudget.h"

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

// ----- one layer as its decision sees it

struct LayerView
{
  UInt              uiLayer = 0;
  UInt              uiLowStep = 1;  ///< spacing of the frame indices shared with the layer below
  UInt              uiHighStep = 1; ///< spacing of the layer's own frame indices
  float             fRatio = 1.0f;
  Int               iAnchor = 0;
  std::vector<Pair> aPairs; ///< [frame index], as read
  std::vector<Pair> aLower; ///< the layer below's, as its decision carried them forward
};

LayerView viewOf(const Run& rcRun, UInt uiLayer, const std::vector<Pair>& aLower)
{
  LayerView cView;
  cView.uiLayer = uiLayer;
  cView.uiLowStep = rcRun.uiInFps / rcRun.auiFps[uiLayer - 1];
  cView.uiHighStep = rcRun.uiInFps / rcRun.auiFps[uiLayer];
  cView.fRatio = rcRun.afRatio[uiLayer];
  cView.iAnchor = rcRun.aiTotals[uiLayer];
  cView.aPairs = rcRun.aaPairs[uiLayer];
  cView.aLower = aLower;
  return cView;
}

// Bits the picture needs more without inter-layer prediction than with it.
long long extraBits(const LayerView& rcView, UInt i)
{
  return static_cast<long long>(rcView.aPairs[i].second) - rcView.aPairs[i].first;
}

// The report's sums (with MA, without MA) for the decisions.
std::pair<long long, long long> reportSums(const LayerView&        rcView,
                                           const std::vector<Int>& aiDecision)
{
  long long llWithMA = 0;
  long long llWithoutMA = 0;
  for (UInt i = 0; i < rcView.aPairs.size(); i += rcView.uiHighStep)
  {
    const Pair& rOwn = rcView.aPairs[i];
    const Pair& rLower = rcView.aLower[i];
    if (i % rcView.uiLowStep != 0)
    {
      llWithMA += rOwn.first;
      llWithoutMA += rOwn.first;
    }
    else if (aiDecision[i] == 1)
    {
      llWithMA += static_cast<long long>(rOwn.second) + rLower.first;
      llWithoutMA += rOwn.second;
    }
    else
    {
      llWithMA += static_cast<long long>(rOwn.first) + rLower.first;
      llWithoutMA += static_cast<long long>(rOwn.first) + rLower.second;
    }
  }
  return {llWithMA, llWithoutMA};
}

// 1 where dropping prediction costs nothing, 0 everywhere else: every
// candidate keeping it.
std::vector<Int> clearDrops(const LayerView& rcView)
{
  std::vector<Int> aiDecision(rcView.aPairs.size(), 0);
  for (UInt i = 0; i < aiDecision.size(); i += rcView.uiLowStep)
  {
    aiDecision[i] = extraBits(rcView, i) <= 0 ? 1 : 0;
  }
  return aiDecision;
}

// The knapsack that the layer's candidates make.
struct Instance
{
  bool              bBudgetFits = false;
  long long         llRoom = 0; ///< budget left when every candidate keeps prediction
  Int               iCapacity = 0;
  std::vector<UInt> auiFrame;
  std::vector<Int>  aiWeight; ///< scaled with the capacity
  std::vector<Int>  aiPrice;  ///< scaled with the capacity
  bool              bPricesFit = true;
};

Instance instanceOf(const LayerView& rcView)
{
  Instance     cInstance;
  const double dBudget = toleranceBudget(rcView.fRatio, rcView.iAnchor);
  cInstance.bBudgetFits = fitsInt(dBudget);
  if (!cInstance.bBudgetFits)
  {
    return cInstance;
  }
  // A candidate drops prediction for weight = its extra bits and saves
  // price = the lower slot 1 minus them, both at least 1.
  for (UInt i = 0; i < rcView.aPairs.size(); i += rcView.uiLowStep)
  {
    const long long llExtra = extraBits(rcView, i);
    if (llExtra > 0 && llExtra < rcView.aLower[i].second)
    {
      cInstance.auiFrame.push_back(i);
      cInstance.aiWeight.push_back(static_cast<Int>(llExtra));
      cInstance.aiPrice.push_back(static_cast<Int>(rcView.aLower[i].second - llExtra));
    }
  }
  cInstance.llRoom = static_cast<Int>(dBudget) - reportSums(rcView, clearDrops(rcView)).first;
  // Capacity, weights and prices halved together until the capacity is at most 2^18.
  long long llCapacity = std::max(cInstance.llRoom, 0LL);
  int       iShift = 0;
  for (; llCapacity > (1 << 18); iShift++)
  {
    llCapacity /= 2;
  }
  cInstance.iCapacity = static_cast<Int>(llCapacity);
  long long llPrices = 0;
  for (size_t k = 0; k < cInstance.auiFrame.size(); k++)
  {
    cInstance.aiWeight[k] >>= iShift;
    cInstance.aiPrice[k] >>= iShift;
    llPrices += cInstance.aiPrice[k];
  }
  cInstance.bPricesFit = fitsInt(static_cast<double>(llPrices));
  return cInstance;
}

// What the layer above reads at a shared frame index: slot 0, the bits of
// the pictures of every layer up to this one as decided; slot 1, those of
// the chain this picture is predicted through. False when one leaves 32 bits.
bool carriedPairs(const LayerView& rcView, const std::vector<Int>& aiDecision,
                  std::vector<Pair>& raCarried)
{
  raCarried = rcView.aPairs;
  for (UInt i = 0; i < raCarried.size(); i += rcView.uiLowStep)
  {
    const bool      bDrops = aiDecision[i] == 1;
    const Int       iOwn = bDrops ? rcView.aPairs[i].second : rcView.aPairs[i].first;
    const long long llTotal = static_cast<long long>(iOwn) + rcView.aLower[i].first;
    const long long llChain = static_cast<long long>(iOwn) + (bDrops ? 0 : rcView.aLower[i].second);
    if (!fitsInt(static_cast<double>(llTotal)) || !fitsInt(static_cast<double>(llChain)))
    {
      return false;
    }
    raCarried[i] = Pair(static_cast<Int>(llTotal), static_cast<Int>(llChain));
  }
  return true;
}

// Whether some decisions could take a report sum or a carried pair out of
// 32 bits; the debug build does not run such a layer.
bool sumsMayLeaveInt(const LayerView& rcView)
{
  long long llLow[2] = {0, 0};
  long long llHigh[2] = {0, 0};
  for (Int iDrop = 0; iDrop <= 1; iDrop++)
  {
    std::vector<Pair> aCarried;
    if (!carriedPairs(rcView, std::vector<Int>(rcView.aPairs.size(), iDrop), aCarried))
    {
      return true;
    }
  }
  // Each picture adds one of two amounts to each sum, whatever the others do.
  for (UInt i = 0; i < rcView.aPairs.size(); i += rcView.uiHighStep)
  {
    LayerView cPicture = rcView;
    cPicture.aPairs.assign(rcView.aPairs.size(), Pair(0, 0));
    cPicture.aLower.assign(rcView.aPairs.size(), Pair(0, 0));
    cPicture.aPairs[i] = rcView.aPairs[i];
    cPicture.aLower[i] = rcView.aLower[i];
    std::vector<Int> aiOne(rcView.aPairs.size(), 0);
    const auto       cKeep = reportSums(cPicture, aiOne);
    aiOne[i] = 1;
    const auto cDrop = reportSums(cPicture, aiOne);
    llLow[0] += std::min(cKeep.first, cDrop.first);
    llHigh[0] += std::max(cKeep.first, cDrop.first);
    llLow[1] += std::min(cKeep.second, cDrop.second);
    llHigh[1] += std::max(cKeep.second, cDrop.second);
  }
  return !fitsInt(static_cast<double>(llLow[0])) || !fitsInt(static_cast<double>(llHigh[0])) ||
         !fitsInt(static_cast<double>(llLow[1])) || !fitsInt(static_cast<double>(llHigh[1]));
}

[[maybe_unused]] bool mayBeRefused(const LayerView& rcView)
{
  const Instance cInstance = instanceOf(rcView);
  return !cInstance.bBudgetFits || !cInstance.bPricesFit || sumsMayLeaveInt(rcView);
}

// ----- the checks

std::string formatted(const char* pcFormat, double dValue)
{
  char acText[64];
  snprintf(acText, sizeof(acText), pcFormat, dValue);
  return acText;
}

// Solves with the reference and checks the optimised solver against it.
std::vector<Int> solveCandidates(const Instance& rcInstance, Int iBlockItems)
{
  const std::vector<Int>& aiWeight = rcInstance.aiWeight;
  const std::vector<Int>& aiPrice = rcInstance.aiPrice;
  const Int               iNumber = static_cast<Int>(aiWeight.size());
  const Int               iCapacity = rcInstance.iCapacity;
  std::vector<Int>        aiReference(aiWeight.size(), -1);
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

long long sumOfChosen(const std::vector<Int>& aiValue, const std::vector<Int>& aiChosen)
{
  long long llSum = 0;
  for (size_t k = 0; k < aiValue.size(); k++)
  {
    llSum += aiChosen[k] == 1 ? aiValue[k] : 0;
  }
  return llSum;
}

// The decisions of a layer that went past its knapsack.
void checkDecisions(const LayerView& rcView, const Instance& rcInstance,
                    const std::vector<Int>& aiDecision, Int iBlockItems, const std::string& strRun)
{
  const std::string strAt = strRun + "\nlayer " + std::to_string(rcView.uiLayer) + " frame ";
  for (UInt i = 0; i < aiDecision.size(); i++)
  {
    const std::string strWhere = strAt + std::to_string(i);
    FUZZ_CHECK(aiDecision[i] == 0 || aiDecision[i] == 1, strWhere);
    if (i % rcView.uiLowStep != 0)
    {
      FUZZ_CHECK(aiDecision[i] == 0, "only shared pictures drop prediction: " + strWhere);
    }
    else if (extraBits(rcView, i) <= 0)
    {
      FUZZ_CHECK(aiDecision[i] == 1, "dropping that costs nothing is taken: " + strWhere);
    }
    else if (extraBits(rcView, i) >= rcView.aLower[i].second)
    {
      FUZZ_CHECK(aiDecision[i] == 0, "dropping that does not pay is left: " + strWhere);
    }
  }
  if (rcInstance.auiFrame.empty())
  {
    return;
  }
  std::vector<Int> aiChosen;
  for (UInt uiFrame : rcInstance.auiFrame)
  {
    aiChosen.push_back(aiDecision[uiFrame]);
  }
  const std::vector<Int> aiBest = solveCandidates(rcInstance, iBlockItems);
  const std::string      strLayer = strRun + "\nlayer " + std::to_string(rcView.uiLayer);
  FUZZ_CHECK(sumOfChosen(rcInstance.aiWeight, aiChosen) <= rcInstance.iCapacity,
             "the chosen candidates fit the capacity: " + strLayer);
  FUZZ_CHECK(sumOfChosen(rcInstance.aiPrice, aiChosen) == sumOfChosen(rcInstance.aiPrice, aiBest),
             "the chosen candidates have the best price: " + strLayer);
  FUZZ_CHECK(aiChosen == aiBest, "ties go to the later pictures: " + strLayer);
}

// Appends what deciding the layer prints; true when it is decided, false
// when it is refused. raCarried gets the pairs the layer above reads.
bool checkLayer(const LayerView& rcView, const std::vector<Int>& aiDecision, Int iBlockItems,
                const std::string& strRun, std::string& rstrOut, std::vector<Pair>& raCarried)
{
  const std::string strLayer = std::to_string(rcView.uiLayer);
  const std::string strSumsError =
      "\n Error : The bit sums are out of range on layer " + strLayer + "\n";
  const Instance cInstance = instanceOf(rcView);
  if (!cInstance.bBudgetFits)
  {
    rstrOut += "\n Error : The tolerance budget is out of range on layer " + strLayer + "\n";
    return false;
  }
  if (cInstance.llRoom < 0)
  {
    rstrOut += "\n Warning : The constrain is too tight on layer " + strLayer + "\n";
  }
  if (!cInstance.bPricesFit)
  {
    rstrOut += strSumsError;
    return false;
  }
  checkDecisions(rcView, cInstance, aiDecision, iBlockItems, strRun);
  const std::pair<long long, long long> cSums = reportSums(rcView, aiDecision);
  if (!fitsInt(static_cast<double>(cSums.first)) || !fitsInt(static_cast<double>(cSums.second)))
  {
    rstrOut += strSumsError;
    return false;
  }
  rstrOut += reportFromSums(static_cast<int>(rcView.uiLayer), rcView.iAnchor, rcView.fRatio,
                            static_cast<Int>(cSums.first), static_cast<Int>(cSums.second));
  if (!carriedPairs(rcView, aiDecision, raCarried))
  {
    rstrOut += strSumsError;
    return false;
  }
  return true;
}

// The decisions a list file states: one frame index a line, increasing,
// each shared with the layer below and below the frame count.
std::vector<Int> listedDecisions(const std::string& strList, const LayerView& rcView,
                                 const std::string& strRun)
{
  std::vector<Int> aiDecision(rcView.aPairs.size(), 0);
  long long        llLast = -1;
  size_t           uiFrom = 0;
  while (uiFrom < strList.size())
  {
    const size_t      uiEnd = strList.find('\n', uiFrom);
    const std::string strLine = strList.substr(uiFrom, uiEnd - uiFrom);
    FUZZ_CHECK(uiEnd != std::string::npos && !strLine.empty() && strLine.size() < 10 &&
                   strLine.find_first_not_of("0123456789") == std::string::npos,
               "a list line is a frame index: " + printable(strList) + "\n" + strRun);
    const long long llFrame = std::stoll(strLine);
    FUZZ_CHECK(llFrame > llLast && llFrame < static_cast<long long>(aiDecision.size()) &&
                   llFrame % rcView.uiLowStep == 0,
               "listed indices increase and are shared: " + printable(strList) + "\n" + strRun);
    aiDecision[static_cast<size_t>(llFrame)] = 1;
    llLast = llFrame;
    uiFrom = uiEnd + 1;
  }
  return aiDecision;
}

// ----- the analyser

std::string listPath(UInt uiLayer)
{
  return privateFile(decisionsName(uiLayer));
}

void loadRun(ParametersProbe& rcParameters, AnalyserProbe& rcAnalyser, const Run& rcRun)
{
  std::vector<LayerParameters> acLayers(rcRun.auiFps.size());
  for (size_t uiLayer = 0; uiLayer < acLayers.size(); uiLayer++)
  {
    acLayers[uiLayer].m_uiFps = rcRun.auiFps[uiLayer];
    acLayers[uiLayer].m_fTolerableRatio = rcRun.afRatio[uiLayer];
    acLayers[uiLayer].m_strOutputFile = listPath(static_cast<UInt>(uiLayer));
  }
  rcParameters.set(rcRun.uiFrameNum, rcRun.uiInFps, acLayers);
  FUZZ_CHECK(rcAnalyser.xInitData() == Err::m_nOK, "tables allocated");
  for (UInt uiLayer = 0; uiLayer < acLayers.size(); uiLayer++)
  {
    for (UInt uiFrame = 0; uiFrame < rcRun.uiFrameNum; uiFrame++)
    {
      const Pair& rPair = rcRun.aaPairs[uiLayer][uiFrame];
      rcAnalyser.setBits(uiLayer, uiFrame, rPair.first, rPair.second);
    }
    rcAnalyser.setTotalBits(uiLayer, rcRun.aiTotals[uiLayer]);
  }
}

std::vector<Pair> pairsOf(const AnalyserProbe& rcAnalyser, UInt uiLayer, UInt uiFrameNum)
{
  std::vector<Pair> aPairs;
  for (UInt uiFrame = 0; uiFrame < uiFrameNum; uiFrame++)
  {
    aPairs.emplace_back(rcAnalyser.bits(uiLayer, uiFrame, 0), rcAnalyser.bits(uiLayer, uiFrame, 1));
  }
  return aPairs;
}

std::vector<Int> decisionsOf(const AnalyserProbe& rcAnalyser, UInt uiLayer, UInt uiFrameNum)
{
  std::vector<Int> aiDecision;
  for (UInt uiFrame = 0; uiFrame < uiFrameNum; uiFrame++)
  {
    aiDecision.push_back(rcAnalyser.decision(uiLayer, uiFrame));
  }
  return aiDecision;
}

struct Passes
{
  UInt uiLayers = 0; ///< layers decided or refused, in increasing order from 1
  bool bOK = true;   ///< what go returned was Err::m_nOK
};

// Runs the layers as go does. The debug build stops before a layer that
// could be refused, since a refusal aborts there.
Passes runLayers(AnalyserProbe& rcAnalyser, const Run& rcRun, const std::string& strRun)
{
  const UInt uiLayers = static_cast<UInt>(rcRun.auiFps.size());
  Passes     cPasses;
#ifdef NDEBUG
  (void)strRun;
  cPasses.bOK = rcAnalyser.go() == Err::m_nOK;
  cPasses.uiLayers = uiLayers - 1;
#else
  for (UInt uiLayer = 1; uiLayer < uiLayers; uiLayer++)
  {
    const LayerView cView =
        viewOf(rcRun, uiLayer, pairsOf(rcAnalyser, uiLayer - 1, rcRun.uiFrameNum));
    if (mayBeRefused(cView))
    {
      break;
    }
    FUZZ_CHECK(rcAnalyser.xProcessLayer(static_cast<int>(uiLayer)) == Err::m_nOK, strRun);
    FUZZ_CHECK(rcAnalyser.xDumpLayer(static_cast<int>(uiLayer)) == Err::m_nOK, strRun);
    cPasses.uiLayers = uiLayer;
  }
#endif
  return cPasses;
}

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
  const UInt        uiLayers = static_cast<UInt>(cRun.auiFps.size());
  const std::string strRun = describe(cRun);
  for (UInt uiLayer = 0; uiLayer < uiLayers; uiLayer++)
  {
    removePath(listPath(uiLayer));
  }

  ParametersProbe cParameters;
  AnalyserProbe   cAnalyser(&cParameters);
  loadRun(cParameters, cAnalyser, cRun);
  OutputCapture     cOutput(false);
  const Passes      cPasses = runLayers(cAnalyser, cRun, strRun);
  const std::string strOut = cOutput.out();

  std::string       strExpected;
  std::vector<Pair> aLower = cRun.aaPairs[0];
  UInt              uiLayer = 1;
  bool              bRefused = false;
  for (; uiLayer <= cPasses.uiLayers && !bRefused; uiLayer++)
  {
    const LayerView   cView = viewOf(cRun, uiLayer, aLower);
    const std::string strList = listPath(uiLayer);
    std::vector<Int>  aiDecision = decisionsOf(cAnalyser, uiLayer, cRun.uiFrameNum);
    const bool        bListed = fileExists(strList);
    if (bListed)
    {
      FUZZ_CHECK(listedDecisions(readFile(strList), cView, strRun) == aiDecision,
                 "the list states the decisions: layer " + std::to_string(uiLayer) + "\n" + strRun);
    }
    std::vector<Pair> aCarried;
    const bool        bDecided =
        checkLayer(cView, aiDecision, cRun.iBlockItems, strRun, strExpected, aCarried);
    FUZZ_CHECK(bDecided == bListed,
               "a list exactly for a decided layer: " + std::to_string(uiLayer) + "\n" + strRun);
    bRefused = !bDecided;
    if (bRefused)
    {
      continue;
    }
    FUZZ_CHECK(pairsOf(cAnalyser, uiLayer, cRun.uiFrameNum) == aCarried,
               "carried forward: layer " + std::to_string(uiLayer) + "\n" + strRun);
    aLower = aCarried;
  }
  FUZZ_CHECK(cPasses.bOK == !bRefused, "go fails exactly on a refused layer: " + strRun);
  FUZZ_CHECK(strOut == strExpected,
             strRun + "\nprinted:\n" + strOut + "\nexpected:\n" + strExpected);
  FUZZ_CHECK(pairsOf(cAnalyser, 0, cRun.uiFrameNum) == cRun.aaPairs[0], "base layer untouched");
  FUZZ_CHECK(!fileExists(listPath(0)), "no list for the base layer");
  for (; uiLayer < uiLayers; uiLayer++)
  {
    FUZZ_CHECK(!fileExists(listPath(uiLayer)), "no list after a refused layer: " + strRun);
  }
  return 0;
}
