/*
 * Writes the decisions of an AnalyserRun as tab-separated text, one row per picture and one
 * summary row per enhancement layer. For each layer the run first decides, then hands out its
 * pictures until none is left, and is carried forward once the summary is written. The row writers
 * only format, and both fill all 21 columns of the header with dashes where a value does not
 * apply.
 */
#include "DecisionTable.h"

#include <string>

#include "Checks.h"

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

void writePictureRow(FILE* pTable, UInt uiLayer, const PictureRow& rcRow)
{
  // Both columns are built as one string, so a picture that is no candidate still fills two and
  // the later ones stay in place.
  const std::string strKnapsack =
      rcRow.m_bCandidate ? std::to_string(rcRow.m_iWeight) + "\t" + std::to_string(rcRow.m_iPrice)
                         : "-\t-";
  fprintf(pTable, "%u\t%u\t%d\t%d\t%d\t%d\t%s\t%s%s\t%s\n", uiLayer, rcRow.m_uiFrame,
          rcRow.m_iDecision, rcRow.m_iBitsWith, rcRow.m_iBitsWithout, rcRow.m_bShared ? 1 : 0,
          strKnapsack.c_str(), rcRow.m_pcWhy, NO_SUMMARY,
          rcRow.m_pcWay != nullptr ? rcRow.m_pcWay : "-");
}

void writeSummaryRow(FILE* pTable, UInt uiLayer, const LayerSummary& rcSummary)
{
  fprintf(pTable, "%u\tall%s\t%s\t%u\t%d\t%d\t%d\t%d\t%d\t%.2f\t%d\t%.2f\t%d\t-\n", uiLayer,
          NO_PICTURE, rcSummary.m_strRatio.c_str(), rcSummary.m_uiRatioLine,
          rcSummary.m_iAnchorBits, rcSummary.m_iBudget, rcSummary.m_iCapacity, rcSummary.m_iShift,
          rcSummary.m_iBitsWithMA, rcSummary.m_fWithMAPercent, rcSummary.m_iBitsWithoutMA,
          rcSummary.m_fWithoutMAPercent, rcSummary.m_bTooTight ? 1 : 0);
}
} // namespace

ErrVal writeDecisionTable(FILE* pTable, AnalyserRun& rcRun)
{
  fputs(HEADER, pTable);
  // With a single layer the loop never runs and the table is the header alone.
  for (UInt uiLayer = 1; uiLayer < rcRun.getLayerNum(); uiLayer++)
  {
    LayerSummary cSummary;
    // A refusal here returns before any row of this layer is written.
    RETURN_IF_NOT_OK(rcRun.decideLayer(uiLayer, cSummary));
    PictureRow cRow;
    while (rcRun.nextPicture(cRow))
    {
      writePictureRow(pTable, uiLayer, cRow);
    }
    writeSummaryRow(pTable, uiLayer, cSummary);
    RETURN_IF_NOT_OK(rcRun.carryForward(uiLayer));
  }
  return Err::m_nOK;
}
