// Deciding one enhancement layer: classify its shared pictures, let the
// knapsack choose among the candidates, report, and carry the entries forward.
#include <climits>
#include <cstdio>
#include <memory>
#include <new>

#include "DRAVAnalyser.h"
#include "ToleranceBudget.h"

namespace
{
// Largest capacity the knapsack gets; budget, weights and prices are halved
// together until the budget fits.
const Int MAX_CAPACITY = 0x40000;

bool fitsInt(long long llValue)
{
  return llValue >= INT_MIN && llValue <= INT_MAX;
}
} // namespace

ErrVal DRAVAnalyser::xProcessLayer(int iLayer)
{
  CHECK_TRUE(m_pcDRAVParameters != nullptr);
  RETURN_IF_FALSE(iLayer != 0);

  const UInt             uiFrameNum = m_pcDRAVParameters->getFrameNum();
  std::unique_ptr<Int[]> aiWeight(new (std::nothrow) Int[uiFrameNum]());
  CHECK_TRUE(aiWeight != nullptr);
  std::unique_ptr<Int[]> aiPrice(new (std::nothrow) Int[uiFrameNum]());
  CHECK_TRUE(aiPrice != nullptr);
  std::unique_ptr<Int[]> aiPOCMap(new (std::nothrow) Int[uiFrameNum]());
  CHECK_TRUE(aiPOCMap != nullptr);
  std::unique_ptr<Int[]> aiDecision(new (std::nothrow) Int[uiFrameNum]());
  CHECK_TRUE(aiDecision != nullptr);

  const PLAYERPARAMETERS pcLower = m_pcDRAVParameters->getLayerParameter(iLayer - 1);
  const PLAYERPARAMETERS pcLayer = m_pcDRAVParameters->getLayerParameter(iLayer);
  const Int              iLowStep = m_pcDRAVParameters->getInFps() / pcLower->m_uiFps;
  const Int              iHighStep = m_pcDRAVParameters->getInFps() / pcLayer->m_uiFps;
  ASSERT_TRUE(iLowStep >= 1 && iHighStep >= 1);

  const double dBudget = toleranceBudget(pcLayer->m_fTolerableRatio, m_aiTotalBits[iLayer]);
  if (!budgetFitsInt(dBudget))
  {
    printf("\n Error : The tolerance budget is out of range on layer %d\n", iLayer);
    CHECK_TRUE(false);
  }

  // 64 bits for the walk: each step stays exact where 32 bits could wrap, and
  // what is left can only shrink below the 32-bit budget.
  long long iTolerated = static_cast<Int>(dBudget);
  Int       iIndex = 0;
  Int**     aaiPairs = m_aaaiFrameBits[iLayer];
  Int**     aaiLowerPairs = m_aaaiFrameBits[iLayer - 1];
  for (UInt i = 0; i < uiFrameNum; i += iHighStep)
  {
    const Int* piPair = aaiPairs[i];
    const Int* piLower = aaiLowerPairs[i];
    if (i % iLowStep != 0)
    {
      iTolerated -= piPair[0];
      continue;
    }
    const long long iDelta = static_cast<long long>(piPair[1]) - piPair[0];
    if (iDelta <= 0)
    {
      m_aaiDRAVDecision[iLayer][i] = 1;
      iTolerated -= static_cast<long long>(piPair[1]) + piLower[0];
    }
    else if (iDelta < piLower[1])
    {
      aiPOCMap[iIndex] = i;
      aiWeight[iIndex] = static_cast<Int>(iDelta);
      aiPrice[iIndex] = static_cast<Int>(piLower[1] - iDelta);
      iIndex++;
      iTolerated -= static_cast<long long>(piPair[0]) + piLower[0];
    }
    else
    {
      m_aaiDRAVDecision[iLayer][i] = 0;
      iTolerated -= static_cast<long long>(piPair[0]) + piLower[0];
    }
  }

  if (iTolerated < 0)
  {
    printf("\n Warning : The constrain is too tight on layer %d\n", iLayer);
    iTolerated = 0;
  }

  Int iShift = 0;
  while (iTolerated > MAX_CAPACITY)
  {
    iTolerated >>= 1;
    iShift++;
  }
  long long iPriceSum = 0;
  for (Int k = 0; k < iIndex; k++)
  {
    aiWeight[k] >>= iShift;
    aiPrice[k] >>= iShift;
    iPriceSum += aiPrice[k];
  }
  // The knapsack adds prices in 32 bits.
  if (!fitsInt(iPriceSum))
  {
    printf("\n Error : The bit sums are out of range on layer %d\n", iLayer);
    CHECK_TRUE(false);
  }

  if (iIndex > 0)
  {
    CHECK_OK(xProcessKnapsack(iIndex, aiWeight.get(), aiPrice.get(), static_cast<Int>(iTolerated),
                              aiDecision.get()));
  }
  for (Int k = 0; k < iIndex; k++)
  {
    m_aaiDRAVDecision[iLayer][aiPOCMap[k]] = aiDecision[k];
  }

  CHECK_OK(xPrintLayer(iLayer));

  // Layer L+1 reads, at the frame indices this layer shares with the one
  // below: slot 0, the bits of all layers up to this one as decided; slot 1,
  // the bits of the chain of pictures this layer's picture is predicted from.
  for (UInt i = 0; i < uiFrameNum; i += iLowStep)
  {
    Int*            piPair = aaiPairs[i];
    const Int*      piLower = aaiLowerPairs[i];
    const Int       iDecision = m_aaiDRAVDecision[iLayer][i];
    const Int       iOwnBits = iDecision == 1 ? piPair[1] : piPair[0];
    const long long iTotalBits = static_cast<long long>(iOwnBits) + piLower[0];
    const long long iChainBits =
        static_cast<long long>(iOwnBits) + (iDecision == 1 ? 0 : piLower[1]);
    if (!fitsInt(iTotalBits) || !fitsInt(iChainBits))
    {
      printf("\n Error : The bit sums are out of range on layer %d\n", iLayer);
      CHECK_TRUE(false);
    }
    piPair[0] = static_cast<Int>(iTotalBits);
    piPair[1] = static_cast<Int>(iChainBits);
  }
  return Err::m_nOK;
}
