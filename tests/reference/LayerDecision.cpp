// Deciding the enhancement layers one after the other: the budget, the walk
// over the layer's frame indices, the warning, the scaling, the knapsack,
// the report and the entries carried forward for the layer above.
#include <climits>

#include "FullTableKnapsack.h"
#include "ReferenceModel.h"

namespace reference
{
namespace
{
const long long LARGEST_CAPACITY = 262144;

// Values outside 32 bits are refused, the run's one answer to what the
// decision's own arithmetic cannot hold: -2^31 to 2^31 - 1 after truncation.
bool fitsInt(double dValue)
{
  return dValue > -2147483649.0 && dValue < 2147483648.0;
}

std::string refusal(const char* pcWhat, uint32_t uiLayer)
{
  return std::string("\n Error : The ") + pcWhat + " out of range on layer " +
         std::to_string(uiLayer) + "\n";
}

struct Layer
{
  uint32_t              uiLayer;
  uint32_t              uiLowStep;  ///< spacing of the frame indices shared with the layer below
  uint32_t              uiHighStep; ///< spacing of the layer's own frame indices
  uint32_t              uiFrameNum;
  std::vector<BitPair>& raPairs;
  const std::vector<BitPair>& raLower;
  std::vector<int32_t>&       raiDecision;
};

// The walk over the layer's pictures: decides the clear cases, lists the
// candidates and returns the capacity: the budget left when every candidate
// keeps prediction.
long long walk(const Layer& rcLayer, int32_t iBudget, LayerOutcome& rcOutcome)
{
  long long llTaken = 0; // the bits with MA of the pictures, every candidate keeping prediction
  for (uint32_t i = 0; i < rcLayer.uiFrameNum; i += rcLayer.uiHighStep)
  {
    const BitPair&  rOwn = rcLayer.raPairs[i];
    const BitPair&  rLower = rcLayer.raLower[i];
    const long long llDelta = static_cast<long long>(rOwn.second) - rOwn.first;
    if (i % rcLayer.uiLowStep != 0)
    {
      llTaken += rOwn.first;
    }
    else if (llDelta <= 0)
    {
      rcLayer.raiDecision[i] = 1;
      llTaken += static_cast<long long>(rOwn.second) + rLower.first;
    }
    else if (llDelta < rLower.second)
    {
      rcOutcome.auiFrame.push_back(i);
      rcOutcome.cInstance.aiWeight.push_back(static_cast<int32_t>(llDelta));
      rcOutcome.cInstance.aiPrice.push_back(static_cast<int32_t>(rLower.second - llDelta));
      llTaken += static_cast<long long>(rOwn.first) + rLower.first;
    }
    else
    {
      rcLayer.raiDecision[i] = 0;
      llTaken += static_cast<long long>(rOwn.first) + rLower.first;
    }
  }
  return iBudget - llTaken;
}

// The scaling: capacity, weights and prices halved together, rounded down,
// until the capacity is at most 262144.
void scale(long long llCapacity, LayerOutcome& rcOutcome)
{
  Instance& rcInstance = rcOutcome.cInstance;
  while (llCapacity > LARGEST_CAPACITY)
  {
    llCapacity /= 2;
    rcOutcome.iShift++;
  }
  rcInstance.iCapacity = static_cast<int32_t>(llCapacity);
  for (size_t k = 0; k < rcInstance.aiWeight.size(); k++)
  {
    rcInstance.aiWeight[k] /= 1 << rcOutcome.iShift;
    rcInstance.aiPrice[k] /= 1 << rcOutcome.iShift;
  }
}

long long priceSum(const Instance& rcInstance)
{
  long long llSum = 0;
  for (int32_t iPrice : rcInstance.aiPrice)
  {
    llSum += iPrice;
  }
  return llSum;
}

// The report's two sums over the layer's frame indices.
std::pair<long long, long long> reportSums(const Layer& rcLayer)
{
  long long llWithMA = 0;
  long long llWithoutMA = 0;
  for (uint32_t i = 0; i < rcLayer.uiFrameNum; i += rcLayer.uiHighStep)
  {
    const BitPair& rOwn = rcLayer.raPairs[i];
    const BitPair& rLower = rcLayer.raLower[i];
    if (i % rcLayer.uiLowStep != 0)
    {
      llWithMA += rOwn.first;
      llWithoutMA += rOwn.first;
    }
    else if (rcLayer.raiDecision[i] == 1)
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

// Carrying forward, at the shared frame indices: slot 1 the layer's own bits as
// coded, slot 0 that plus the total below, slot 1 plus the chain below when
// the picture keeps prediction. False when a value leaves 32 bits.
bool carryForward(const Layer& rcLayer)
{
  for (uint32_t i = 0; i < rcLayer.uiFrameNum; i += rcLayer.uiLowStep)
  {
    BitPair&        rOwn = rcLayer.raPairs[i];
    const BitPair&  rLower = rcLayer.raLower[i];
    const int32_t   D = rcLayer.raiDecision[i];
    const long long llOwn = D == 1 ? rOwn.second : rOwn.first;
    const long long llTotal = llOwn + rLower.first;
    const long long llChain = llOwn + (1 - D) * static_cast<long long>(rLower.second);
    if (!fitsInt(static_cast<double>(llTotal)) || !fitsInt(static_cast<double>(llChain)))
    {
      return false;
    }
    rOwn = BitPair(static_cast<int32_t>(llTotal), static_cast<int32_t>(llChain));
  }
  return true;
}

std::string listText(const Layer& rcLayer)
{
  std::string strList;
  for (uint32_t i = 0; i < rcLayer.uiFrameNum; i += rcLayer.uiLowStep)
  {
    if (rcLayer.raiDecision[i] == 1)
    {
      strList += std::to_string(i) + "\n";
    }
  }
  return strList;
}

LayerOutcome decideLayer(const Settings& rcSettings, Tables& rcTables, uint32_t uiLayer,
                         Build eBuild)
{
  LayerOutcome  cOutcome;
  const Layer   cLayer{uiLayer,
                     rcSettings.uiInFps / rcSettings.auiFps[uiLayer - 1],
                     rcSettings.uiInFps / rcSettings.auiFps[uiLayer],
                     rcSettings.uiFrameNum,
                     rcTables.aaPairs[uiLayer],
                     rcTables.aaPairs[uiLayer - 1],
                     rcTables.aaiDecision[uiLayer]};
  const float   fRatio = rcSettings.afRatio[uiLayer];
  const int32_t iAnchor = rcTables.aiTotals[uiLayer];

  const double dBudget = toleranceBudget(fRatio, iAnchor, eBuild);
  if (!fitsInt(dBudget))
  {
    cOutcome.strOut = refusal("tolerance budget is", uiLayer);
    return cOutcome;
  }
  Instance& rcInstance = cOutcome.cInstance;
  cOutcome.iBudget = static_cast<int32_t>(dBudget);
  long long llCapacity = walk(cLayer, cOutcome.iBudget, cOutcome);
  cOutcome.bTooTight = llCapacity < 0;
  if (llCapacity < 0)
  {
    cOutcome.strOut +=
        "\n Warning : The constrain is too tight on layer " + std::to_string(uiLayer) + "\n";
    llCapacity = 0;
  }
  scale(llCapacity, cOutcome);
  if (!fitsInt(static_cast<double>(priceSum(rcInstance))))
  {
    cOutcome.strOut += refusal("bit sums are", uiLayer);
    return cOutcome;
  }
  const int iNumber = static_cast<int>(cOutcome.auiFrame.size());
  cOutcome.aiChosen.assign(iNumber, 0);
  if (iNumber > 0)
  {
    fullTableKnapsack(iNumber, rcInstance.aiWeight.data(), rcInstance.aiPrice.data(),
                      rcInstance.iCapacity, cOutcome.aiChosen.data());
  }
  for (int k = 0; k < iNumber; k++)
  {
    cLayer.raiDecision[cOutcome.auiFrame[k]] = cOutcome.aiChosen[k];
  }

  const std::pair<long long, long long> cSums = reportSums(cLayer);
  cOutcome.llWithMA = cSums.first;
  cOutcome.llWithoutMA = cSums.second;
  if (!fitsInt(static_cast<double>(cSums.first)) || !fitsInt(static_cast<double>(cSums.second)))
  {
    cOutcome.strOut += refusal("bit sums are", uiLayer);
    return cOutcome;
  }
  cOutcome.strOut +=
      reportText(static_cast<int>(uiLayer), iAnchor, fRatio, static_cast<int32_t>(cSums.first),
                 static_cast<int32_t>(cSums.second));
  if (!carryForward(cLayer))
  {
    cOutcome.strOut += refusal("bit sums are", uiLayer);
    return cOutcome;
  }
  cOutcome.bDecided = true;
  cOutcome.strList = listText(cLayer);
  return cOutcome;
}
} // namespace

double toleranceBudget(float fRatio, int32_t iAnchorBits, Build eBuild)
{
  const float fAnchor = static_cast<float>(iAnchorBits);
  if (eBuild == Build::DEBUG)
  {
    return static_cast<double>(fRatio) * static_cast<double>(fAnchor) + 0.5;
  }
  const float fProduct = fRatio * fAnchor;
  return static_cast<double>(fProduct) + 0.5;
}

Build thisBuild()
{
#ifdef NDEBUG
  return Build::RELEASE;
#else
  return Build::DEBUG;
#endif
}

RunOutcome decideLayers(const Settings& rcSettings, Tables cTables, Build eBuild)
{
  RunOutcome cRun;
  for (uint32_t uiLayer = 1; uiLayer < rcSettings.auiFps.size() && cRun.bOK; uiLayer++)
  {
    cRun.acLayers.push_back(decideLayer(rcSettings, cTables, uiLayer, eBuild));
    cRun.bOK = cRun.acLayers.back().bDecided;
  }
  cRun.cTables = cTables;
  return cRun;
}

std::string RunOutcome::out() const
{
  std::string strOut;
  for (const LayerOutcome& rcLayer : acLayers)
  {
    strOut += rcLayer.strOut;
  }
  return strOut;
}
} // namespace reference
