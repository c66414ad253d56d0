/*
 * Writes the tab-separated decision table, one enhancement layer at a time from the lowest up. For
 * each layer the analyser decides first, then the picture rows and the summary row are printed
 * from that decision, and only then is the layer carried forward. The analyser holds the state
 * that links the layers: the rows of one layer compare its bits with what the layer below left
 * after its own carry.
 */
#include "DecisionTable.h"

#include <string>

#include "Checks.h"
#include "Diagnostics.h"
#include "decision/LayerDecision.h"

namespace
{
const char* const HEADER =
    "layer\tframe\tdecision\tbits_with\tbits_without\tshared\tweight\tprice\twhy\tratio\tratio_line"
    "\tanchor\tbudget\tcapacity\tshift\twith_ma\twith_ma_percent\twithout_ma\twithout_ma_percent"
    "\twarning\tway\n";
// A picture row has nine columns, the summary's eleven empty, then the way;
// a summary row has the picture's seven after layer and frame empty, and no way.
const char* const NO_SUMMARY = "\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-";
const char* const NO_PICTURE = "\t-\t-\t-\t-\t-\t-\t-";

void writePictureRows(FILE* pTable, DRAVAnalyser& rcAnalyser, UInt uiFrameNum, int iLayer,
                      const LayerDecision& rcDecision)
{
  // A frame index is shared when the lower layer's step divides it: with step 2 below and step 1
  // here, frame 4 is shared and frame 3 is not.
  const UInt uiLowStep = rcAnalyser.getFrameStep(iLayer - 1);
  const UInt uiHighStep = rcAnalyser.getFrameStep(iLayer);
  // Index into the decision's arrays, which have entries for candidates only, in frame order. If
  // frames 0 and 4 are the first candidates, they use entries 0 and 1.
  Int        iCandidate = 0;
  for (UInt i = 0; i < uiFrameNum; i += uiHighStep)
  {
    // The layer's pairs as read, the layer below's as it carried them forward.
    const Int*         piPair = rcAnalyser.getFrameBits(iLayer, i);
    const Int*         piLower = rcAnalyser.getFrameBits(iLayer - 1, i);
    const bool         bShared = i % uiLowStep == 0;
    const PictureClass eClass = classifyPicture(bShared, piPair, piLower);
    std::string        strKnapsack = "-\t-";
    const char*        pcWay = "-";
    if (eClass == PICTURE_CANDIDATE)
    {
      strKnapsack = std::to_string(rcDecision.m_aiWeight[iCandidate]) + "\t" +
                    std::to_string(rcDecision.m_aiPrice[iCandidate]);
      pcWay = wayName(rcDecision.m_aeWay[iCandidate]);
    }
    // The knapsack text fills two columns through one conversion, and NO_SUMMARY brings its own
    // leading tab, hence no tab before it.
    fprintf(pTable, "%d\t%u\t%d\t%d\t%d\t%d\t%s\t%s%s\t%s\n", iLayer, i,
            rcAnalyser.getDecision(iLayer, i), piPair[0], piPair[1], bShared ? 1 : 0,
            strKnapsack.c_str(), whyName(rcDecision.whyOf(eClass, iCandidate)), NO_SUMMARY, pcWay);
    // Advances only after the row is printed, since whyOf needs this picture's own index.
    iCandidate += eClass == PICTURE_CANDIDATE ? 1 : 0;
  }
}

void writeSummaryRow(FILE* pTable, DRAVAnalyser& rcAnalyser, DRAVParameters& rcParameters,
                     int iLayer, const LayerDecision& rcDecision)
{
  const PLAYERPARAMETERS pcLayer = rcParameters.getLayerParameter(iLayer);
  const Int              iAnchorBits = rcAnalyser.getTotalBits(iLayer);
  // Both percentages are relative to the anchor bits.
  fprintf(pTable, "%d\tall%s\t%s\t%u\t%d\t%d\t%d\t%d\t%d\t%.2f\t%d\t%.2f\t%d\t-\n", iLayer,
          NO_PICTURE, ratioText(pcLayer->m_fTolerableRatio).c_str(),
          pcLayer->m_acValues[RATIO_VALUE].m_uiLine, iAnchorBits, rcDecision.m_iBudget,
          rcDecision.m_iCapacity, rcDecision.m_iShift, rcDecision.m_iBitsWithMA,
          reportPercent(rcDecision.m_iBitsWithMA, iAnchorBits), rcDecision.m_iBitsWithoutMA,
          reportPercent(rcDecision.m_iBitsWithoutMA, iAnchorBits), rcDecision.m_bTooTight ? 1 : 0);
}
} // namespace

ErrVal writeDecisionTable(FILE* pTable, DRAVAnalyser& rcAnalyser, DRAVParameters& rcParameters)
{
  fputs(HEADER, pTable);
  const UInt uiFrameNum = rcParameters.getFrameNum();
  // Starts at 1 because each row needs a layer below; with a single layer only the header is
  // written.
  for (UInt uiLayer = 1; uiLayer < rcParameters.getLayerNum(); uiLayer++)
  {
    const int     iLayer = static_cast<int>(uiLayer);
    LayerDecision cDecision;
    RETURN_IF_NOT_OK(rcAnalyser.decideLayer(iLayer, cDecision));
    writePictureRows(pTable, rcAnalyser, uiFrameNum, iLayer, cDecision);
    writeSummaryRow(pTable, rcAnalyser, rcParameters, iLayer, cDecision);
    // Must follow both writers, which show the layer's bits as read, and precede the next layer,
    // which reads the carried ones.
    RETURN_IF_NOT_OK(rcAnalyser.carryForward(iLayer));
  }
  return Err::m_nOK;
}
