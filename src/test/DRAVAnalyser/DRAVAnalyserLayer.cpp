// Deciding one enhancement layer: classify its pictures, let the knapsack
// choose among the candidates, report, and carry the entries forward; a
// budget or a sum outside 32 bits is refused, here and in the report.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Checks.h"
#include "DRAVAnalyser.h"
#include "Diagnostics.h"
#include "Limits.h"
#include "TableAllocation.h"
#include "decision/ToleranceBudget.h"
#include "knapsack/Knapsack.h"

namespace
{
// The budget's ratio × anchor bits before the rounding adds 0.5; a NaN
// without the sign the processor gives it.
std::string productText(double dBudget)
{
  if (std::isnan(dBudget))
  {
    return "nan";
  }
  char acText[64];
  snprintf(acText, sizeof(acText), "%.0f", dBudget - 0.5);
  return acText;
}
} // namespace

ErrVal DRAVAnalyser::xProcessLayer(int iLayer)
{
  CHECK_TRUE(m_pcDRAVParameters != nullptr);
  RETURN_IF_FALSE(iLayer != 0);

  // The steps of decideLayer, each message printed where the run meets it.
  LayerDecision cDecision;
  CHECK_OK(m_cFault.tell(xWeighPictures(iLayer, cDecision)));
  if (cDecision.m_bTooTight)
  {
    printf("\n Warning : The constrain is too tight on layer %d\n", iLayer);
  }
  CHECK_OK(m_cFault.tell(xChooseCandidates(iLayer, cDecision)));
  // The report's sums and the entries carried forward in one pass over the
  // pictures; the report reads the pairs as read, each before it is
  // rewritten, and a carried sum out of range is told after the report.
  long long allSums[2] = {0, 0};
  CarryStop cStop;
  xSumAndCarry(iLayer, true, allSums, cStop);
  xWarnOfScaledOverrun(iLayer, cDecision, allSums[0]);
  CHECK_OK(xPrintSums(iLayer, allSums[0], allSums[1]));
  CHECK_OK(m_cFault.tell(xRefuseCarry(iLayer, cStop)));
  return Err::m_nOK;
}

ErrVal DRAVAnalyser::decideLayer(int iLayer, LayerDecision& rcDecision)
{
  CHECK_TRUE(m_pcDRAVParameters != nullptr);
  RETURN_IF_FALSE(iLayer != 0);
  RETURN_IF_NOT_OK(xWeighPictures(iLayer, rcDecision));
  rcDecision.m_aeWay.reset(
      allocZeroedTable<KnapsackWay>(rcDecision.m_iCandidates, "the knapsack's ways", iLayer));
  CHECK_TRUE(rcDecision.m_aeWay != nullptr);
  RETURN_IF_NOT_OK(xChooseCandidates(iLayer, rcDecision));
  return xSumLayer(iLayer, rcDecision.m_iBitsWithMA, rcDecision.m_iBitsWithoutMA);
}

ErrVal DRAVAnalyser::xWeighPictures(int iLayer, LayerDecision& rcDecision)
{
  // Only a shared picture can be a candidate.
  const UInt uiEntries = xSharedFrames(iLayer);
  rcDecision.m_aiWeight.reset(allocZeroedTable<Int>(uiEntries, "the weights", iLayer));
  CHECK_TRUE(rcDecision.m_aiWeight != nullptr);
  rcDecision.m_aiPrice.reset(allocZeroedTable<Int>(uiEntries, "the prices", iLayer));
  CHECK_TRUE(rcDecision.m_aiPrice != nullptr);
  rcDecision.m_aiPOCMap.reset(allocZeroedTable<Int>(uiEntries, "the frame index map", iLayer));
  CHECK_TRUE(rcDecision.m_aiPOCMap != nullptr);
  rcDecision.m_aiChosen.reset(allocZeroedTable<Int>(uiEntries, "the knapsack decisions", iLayer));
  CHECK_TRUE(rcDecision.m_aiChosen != nullptr);

  RETURN_IF_NOT_OK(xToleranceBudget(iLayer, rcDecision.m_iBudget));
  rcDecision.m_llUnscaledCapacity = xWalkPictures(iLayer, rcDecision);
  rcDecision.m_bTooTight = rcDecision.m_llUnscaledCapacity < 0;
  return Err::m_nOK;
}

ErrVal DRAVAnalyser::xToleranceBudget(int iLayer, Int& riBudget)
{
  const float  fRatio = m_pcDRAVParameters->getLayerParameter(iLayer)->m_fTolerableRatio;
  const double dBudget = toleranceBudget(fRatio, m_aiTotalBits[iLayer]);
  RETURN_IF_NOT_OK(xCheckBudget(dBudget, iLayer));
  riBudget = static_cast<Int>(dBudget);
  return Err::m_nOK;
}

ErrVal DRAVAnalyser::xCheckBudget(double dBudget, int iLayer)
{
  if (fitsInt(dBudget))
  {
    return Err::m_nOK;
  }
  // Bits too many for 32 bits can be had in fewer; a ratio that is no
  // number can only be written again.
  const PLAYERPARAMETERS pcLayer = m_pcDRAVParameters->getLayerParameter(iLayer);
  const std::string      strAdvice =
      std::isfinite(dBudget) ? std::string(": ") + PAST_32_BITS_ADVICE : "";
  reportDetail(
      "%s: tolerable ratio %s of layer %d times its anchor bits %d gives a budget of %s, outside "
      "the 32-bit range%s",
      m_pcDRAVParameters->whereInConfig(pcLayer->m_acValues[RATIO_VALUE].m_uiLine).c_str(),
      ratioText(pcLayer->m_fTolerableRatio).c_str(), iLayer, m_aiTotalBits[iLayer],
      productText(dBudget).c_str(), strAdvice.c_str());
  return xRefuseOutOfRange("tolerance budget is", iLayer);
}

long long DRAVAnalyser::xWalkPictures(int iLayer, LayerDecision& rcDecision)
{
  // 64 bits: bit counts may be negative, so what the pictures take of the
  // budget, and the capacity it leaves, can pass the Int range either way;
  // the scaling brings the capacity back.
  long long    llTaken = 0;
  const UInt   uiFrameNum = m_pcDRAVParameters->getFrameNum();
  const Int    iLowStep = xFrameStep(iLayer - 1);
  const Int    iHighStep = xFrameStep(iLayer);
  Int* const   piPairs = xPairs(iLayer);
  Int* const   piLowerPairs = xPairs(iLayer - 1);
  Int&         riIndex = rcDecision.m_iCandidates;
  SharedFrames cShared(iLowStep);
  for (UInt i = 0; i < uiFrameNum; i += iHighStep)
  {
    const Int*         piPair = xPairAt(piPairs, i);
    const Int*         piLower = xPairAt(piLowerPairs, i);
    const bool         bShared = cShared.isShared(i);
    const PictureClass eClass = classifyPicture(bShared, piPair, piLower);
    if (eClass == PICTURE_CANDIDATE)
    {
      rcDecision.m_aiPOCMap[riIndex] = i;
      rcDecision.m_aiWeight[riIndex] = candidateWeight(piPair);
      rcDecision.m_aiPrice[riIndex] = candidatePrice(piPair, piLower);
      riIndex++;
    }
    else if (bShared)
    {
      m_aaiDRAVDecision[iLayer][i] = eClass == PICTURE_FREE_TO_DROP ? 1 : 0;
    }
    // A candidate counts as keeping prediction: the knapsack spends the capacity.
    llTaken += pictureBits(bShared, eClass == PICTURE_FREE_TO_DROP, piPair, piLower).llWithMA;
  }
  return rcDecision.m_iBudget - llTaken;
}

ErrVal DRAVAnalyser::xChooseCandidates(int iLayer, LayerDecision& rcDecision)
{
  RETURN_IF_NOT_OK(xScaleCandidates(iLayer, rcDecision));
  const Int iIndex = rcDecision.m_iCandidates;
  if (iIndex > 0)
  {
    CHECK_OK(xProcessKnapsack(iIndex, rcDecision.m_aiWeight.get(), rcDecision.m_aiPrice.get(),
                              rcDecision.m_iCapacity, rcDecision.m_aiChosen.get(),
                              rcDecision.m_aeWay.get()));
  }
  xStoreChoices(iLayer, rcDecision);
  return Err::m_nOK;
}

void DRAVAnalyser::xStoreChoices(int iLayer, const LayerDecision& rcDecision)
{
  for (Int k = 0; k < rcDecision.m_iCandidates; k++)
  {
    m_aaiDRAVDecision[iLayer][rcDecision.m_aiPOCMap[k]] =
        static_cast<UChar>(rcDecision.m_aiChosen[k]);
  }
}

ErrVal DRAVAnalyser::xScaleCandidates(int iLayer, LayerDecision& rcDecision)
{
  // A budget the walk used up leaves a capacity of 0: every weight is at
  // least 1, so every candidate keeps prediction.
  long long llCapacity = std::max(rcDecision.m_llUnscaledCapacity, 0LL);
  Int       iShift = 0;
  while (llCapacity > KNAPSACK_MAX_CAPACITY)
  {
    llCapacity >>= 1;
    iShift++;
  }
  long long llPriceSum = 0;
  for (Int k = 0; k < rcDecision.m_iCandidates; k++)
  {
    rcDecision.m_aiWeight[k] >>= iShift;
    rcDecision.m_aiPrice[k] >>= iShift;
    llPriceSum += rcDecision.m_aiPrice[k];
  }
  // The knapsack adds prices in 32 bits.
  RETURN_IF_NOT_OK(xCheckBitSum(llPriceSum, iLayer, "the knapsack's prices add up to"));
  rcDecision.m_iShift = iShift;
  rcDecision.m_iCapacity = static_cast<Int>(llCapacity);
  return Err::m_nOK;
}

void DRAVAnalyser::xWarnOfScaledOverrun(int iLayer, const LayerDecision& rcDecision,
                                        long long llBitsWithMA)
{
  // The knapsack has every weight whole without halvings, and the too-tight
  // warning has said its own.
  const long long llOver = llBitsWithMA - rcDecision.m_iBudget;
  if (rcDecision.m_iShift == 0 || llOver <= 0)
  {
    return;
  }
  reportWarnings({"layer " + std::to_string(iLayer) + ": the bits with MA exceed the budget " +
                  std::to_string(rcDecision.m_iBudget) + " by " + countOf(llOver, "bit") +
                  ": the knapsack's capacity, weights and prices were halved " +
                  countOf(rcDecision.m_iShift, "time") +
                  ", which rounds each weight down by up to " +
                  countOf((1ULL << rcDecision.m_iShift) - 1, "bit")});
}

ErrVal DRAVAnalyser::xProcessKnapsack(int iNumber, int* piWeight, int* piPrice, int iBagCubage,
                                      int* piDecision, KnapsackWay* peWay)
{
  ASSERT_TRUE(iNumber >= 1);
  ASSERT_TRUE(iBagCubage >= 0);
  size_t     uiMissingBytes = 0;
  const bool bSolved =
      solveKnapsack(iNumber, piWeight, piPrice, iBagCubage, piDecision, &uiMissingBytes, peWay);
  if (!bSolved)
  {
    char acWhat[96];
    snprintf(acWhat, sizeof(acWhat), "the knapsack of %d candidates at capacity %d", iNumber,
             iBagCubage);
    reportOutOfMemory(acWhat, uiMissingBytes);
  }
  CHECK_TRUE(bSolved);
  return Err::m_nOK;
}

ErrVal DRAVAnalyser::carryForward(int iLayer)
{
  CHECK_TRUE(m_pcDRAVParameters != nullptr);
  RETURN_IF_FALSE(iLayer != 0);
  long long allSums[2] = {0, 0};
  CarryStop cStop;
  xSumAndCarry(iLayer, true, allSums, cStop);
  return xRefuseCarry(iLayer, cStop);
}

void DRAVAnalyser::xSumAndCarry(int iLayer, bool bCarry, long long (&rallSums)[2],
                                CarryStop& rcStop)
{
  // Layer L+1 reads, at the frame indices this layer shares with the one
  // below: slot 0, the bits of all layers up to this one as decided; slot 1,
  // the bits of the chain of pictures this layer's picture is predicted from.
  // The report adds up the same bits, and a picture not shared its own.
  const UInt   uiFrameNum = m_pcDRAVParameters->getFrameNum();
  const Int    iHighStep = xFrameStep(iLayer);
  Int* const   piPairs = xPairs(iLayer);
  Int* const   piLowerPairs = xPairs(iLayer - 1);
  const UChar* pucDecision = m_aaiDRAVDecision[iLayer];
  SharedFrames cShared(xFrameStep(iLayer - 1));
  for (UInt i = 0; i < uiFrameNum; i += iHighStep)
  {
    Int*              piPair = xPairAt(piPairs, i);
    const bool        bShared = cShared.isShared(i);
    const PictureBits cBits =
        pictureBits(bShared, pucDecision[i] == 1, piPair, xPairAt(piLowerPairs, i));
    rallSums[0] += cBits.llWithMA;
    rallSums[1] += cBits.llWithoutMA;
    if (!bShared || !bCarry || rcStop.m_iFrame >= 0)
    {
      continue;
    }
    if (!fitsInt(static_cast<double>(cBits.llWithMA)) ||
        !fitsInt(static_cast<double>(cBits.llWithoutMA)))
    {
      const bool bWithMA = !fitsInt(static_cast<double>(cBits.llWithMA));
      rcStop.m_iFrame = static_cast<Int>(i);
      rcStop.m_llSum = bWithMA ? cBits.llWithMA : cBits.llWithoutMA;
      rcStop.m_pcWhat = bWithMA ? "the bits of this and the lower layers add up to"
                                : "the bits of its chain of pictures add up to";
      continue;
    }
    piPair[0] = static_cast<Int>(cBits.llWithMA);
    piPair[1] = static_cast<Int>(cBits.llWithoutMA);
  }
}

ErrVal DRAVAnalyser::xRefuseCarry(int iLayer, const CarryStop& rcStop)
{
  return rcStop.m_iFrame < 0
             ? Err::m_nOK
             : xRefuseBitSum(rcStop.m_llSum, iLayer, rcStop.m_pcWhat, rcStop.m_iFrame);
}

ErrVal DRAVAnalyser::xRefuseBitSum(long long llSum, int iLayer, const char* pcWhat, Int iFrame)
{
  const std::string strAt = iFrame < 0 ? "" : ", frame index " + std::to_string(iFrame);
  reportDetail("layer %d%s: %s %lld, outside the 32-bit range", iLayer, strAt.c_str(), pcWhat,
               llSum);
  return xRefuseOutOfRange("bit sums are", iLayer);
}

ErrVal DRAVAnalyser::xRefuseOutOfRange(const char* pcWhat, int iLayer)
{
  return m_cFault.set(CAUSE_REFUSED, std::string("\n Error : The ") + pcWhat +
                                         " out of range on layer " + std::to_string(iLayer) + "\n");
}
