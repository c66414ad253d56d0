// Deciding one enhancement layer: classify its shared pictures, let the
// knapsack choose among the candidates, report, and carry the entries forward.
#include <cstdio>
#include <memory>
#include <new>

#include "DRAVAnalyser.h"
#include "TableAllocation.h"
#include "ToleranceBudget.h"

namespace
{
// Largest capacity the knapsack gets; budget, weights and prices are halved
// together until the budget fits.
const long long MAX_CAPACITY = 0x40000;
} // namespace

ErrVal DRAVAnalyser::xProcessLayer(int iLayer)
{
  CHECK_TRUE(m_pcDRAVParameters != nullptr);
  RETURN_IF_FALSE(iLayer != 0);

  const UInt             uiFrameNum = m_pcDRAVParameters->getFrameNum();
  std::unique_ptr<Int[]> aiWeight(newZeroedTable<Int>(uiFrameNum, "the weights", iLayer));
  CHECK_TRUE(aiWeight != nullptr);
  std::unique_ptr<Int[]> aiPrice(newZeroedTable<Int>(uiFrameNum, "the prices", iLayer));
  CHECK_TRUE(aiPrice != nullptr);
  std::unique_ptr<Int[]> aiPOCMap(newZeroedTable<Int>(uiFrameNum, "the frame index map", iLayer));
  CHECK_TRUE(aiPOCMap != nullptr);
  std::unique_ptr<Int[]> aiDecision(
      newZeroedTable<Int>(uiFrameNum, "the knapsack decisions", iLayer));
  CHECK_TRUE(aiDecision != nullptr);

  Int iTolerated = 0;
  CHECK_OK(m_cFault.tell(xToleranceBudget(iLayer, iTolerated)));

  Int       iIndex = 0;
  long long llLeft =
      xWalkPictures(iLayer, iTolerated, aiWeight.get(), aiPrice.get(), aiPOCMap.get(), iIndex);
  if (llLeft < 0)
  {
    printf("\n Warning : The constrain is too tight on layer %d\n", iLayer);
    llLeft = 0;
  }
  CHECK_OK(m_cFault.tell(
      xScaleCandidates(iLayer, llLeft, iIndex, aiWeight.get(), aiPrice.get(), iTolerated)));

  if (iIndex > 0)
  {
    CHECK_OK(xProcessKnapsack(iIndex, aiWeight.get(), aiPrice.get(), iTolerated, aiDecision.get()));
  }
  for (Int k = 0; k < iIndex; k++)
  {
    m_aaiDRAVDecision[iLayer][aiPOCMap[k]] = aiDecision[k];
  }

  CHECK_OK(xPrintLayer(iLayer));
  CHECK_OK(m_cFault.tell(xCarryForward(iLayer)));
  return Err::m_nOK;
}

ErrVal DRAVAnalyser::xToleranceBudget(int iLayer, Int& riTolerated)
{
  const float  fRatio = m_pcDRAVParameters->getLayerParameter(iLayer)->m_fTolerableRatio;
  const double dBudget = toleranceBudget(fRatio, m_aiTotalBits[iLayer]);
  RETURN_IF_NOT_OK(xCheckBudget(dBudget, iLayer));
  riTolerated = static_cast<Int>(dBudget);
  return Err::m_nOK;
}

long long DRAVAnalyser::xWalkPictures(int iLayer, Int iTolerated, Int* piWeight, Int* piPrice,
                                      Int* piPOCMap, Int& riIndex)
{
  // 64 bits: bit counts may be negative, so what is left can leave the Int
  // range either way before the scaling brings it back.
  long long  llLeft = iTolerated;
  const UInt uiFrameNum = m_pcDRAVParameters->getFrameNum();
  const Int  iLowStep = xFrameStep(iLayer - 1);
  const Int  iHighStep = xFrameStep(iLayer);
  Int**      aaiPairs = m_aaaiFrameBits[iLayer];
  Int**      aaiLowerPairs = m_aaaiFrameBits[iLayer - 1];
  for (UInt i = 0; i < uiFrameNum; i += iHighStep)
  {
    const Int* piPair = aaiPairs[i];
    const Int* piLower = aaiLowerPairs[i];
    if (i % iLowStep != 0)
    {
      llLeft -= piPair[0];
      continue;
    }
    const long long llDelta = static_cast<long long>(piPair[1]) - piPair[0];
    if (llDelta <= 0)
    {
      m_aaiDRAVDecision[iLayer][i] = 1;
      llLeft -= static_cast<long long>(piPair[1]) + piLower[0];
    }
    else if (llDelta < piLower[1])
    {
      piPOCMap[riIndex] = i;
      piWeight[riIndex] = static_cast<Int>(llDelta);
      piPrice[riIndex] = static_cast<Int>(piLower[1] - llDelta);
      riIndex++;
      llLeft -= static_cast<long long>(piPair[0]) + piLower[0];
    }
    else
    {
      m_aaiDRAVDecision[iLayer][i] = 0;
      llLeft -= static_cast<long long>(piPair[0]) + piLower[0];
    }
  }
  return llLeft;
}

ErrVal DRAVAnalyser::xScaleCandidates(int iLayer, long long llLeft, Int iIndex, Int* piWeight,
                                      Int* piPrice, Int& riTolerated)
{
  Int iShift = 0;
  while (llLeft > MAX_CAPACITY)
  {
    llLeft >>= 1;
    iShift++;
  }
  long long llPriceSum = 0;
  for (Int k = 0; k < iIndex; k++)
  {
    piWeight[k] >>= iShift;
    piPrice[k] >>= iShift;
    llPriceSum += piPrice[k];
  }
  // The knapsack adds prices in 32 bits.
  RETURN_IF_NOT_OK(xCheckBitSum(llPriceSum, iLayer, "the knapsack's prices add up to"));
  riTolerated = static_cast<Int>(llLeft);
  return Err::m_nOK;
}

ErrVal DRAVAnalyser::xCarryForward(int iLayer)
{
  // Layer L+1 reads, at the frame indices this layer shares with the one
  // below: slot 0, the bits of all layers up to this one as decided; slot 1,
  // the bits of the chain of pictures this layer's picture is predicted from.
  const UInt uiFrameNum = m_pcDRAVParameters->getFrameNum();
  const Int  iLowStep = xFrameStep(iLayer - 1);
  for (UInt i = 0; i < uiFrameNum; i += iLowStep)
  {
    Int*            piPair = m_aaaiFrameBits[iLayer][i];
    const Int*      piLower = m_aaaiFrameBits[iLayer - 1][i];
    const Int       iDecision = m_aaiDRAVDecision[iLayer][i];
    const Int       iOwnBits = iDecision == 1 ? piPair[1] : piPair[0];
    const long long llTotalBits = static_cast<long long>(iOwnBits) + piLower[0];
    const long long llChainBits =
        static_cast<long long>(iOwnBits) + (iDecision == 1 ? 0 : piLower[1]);
    RETURN_IF_NOT_OK(xCheckBitSum(llTotalBits, iLayer,
                                  "the bits of this and the lower layers add up to",
                                  static_cast<Int>(i)));
    RETURN_IF_NOT_OK(xCheckBitSum(
        llChainBits, iLayer, "the bits of its chain of pictures add up to", static_cast<Int>(i)));
    piPair[0] = static_cast<Int>(llTotalBits);
    piPair[1] = static_cast<Int>(llChainBits);
  }
  return Err::m_nOK;
}
