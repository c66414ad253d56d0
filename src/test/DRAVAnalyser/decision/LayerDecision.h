#ifndef DRAV_DECISION_LAYERDECISION_H
#define DRAV_DECISION_LAYERDECISION_H

#include <memory>

#include "AnalyserLibrary.h"
#include "PlainMemory.h"
#include "TableAllocation.h"
#include "Types.h"
#include "knapsack/Knapsack.h"

// Why a picture of an enhancement layer ends as it does, in the classes the
// decision makes. A class the knapsack tells apart (an item it fixes by a
// bound) is one more entry here, its name and one more case of whyOf.
enum PictureWhy
{
  WHY_NOT_SHARED,
  WHY_FREE_TO_DROP,
  WHY_COSTS_MORE,
  WHY_CHOSEN, ///< a candidate the knapsack takes: it drops inter-layer prediction
  WHY_LEFT    ///< a candidate the knapsack leaves: it keeps it
};

const char* whyName(PictureWhy eWhy); ///< one word: "not-shared", "chosen-by-knapsack", ...
/// How the knapsack decided a candidate, in one word: "table", "bound", ...
const char* wayName(KnapsackWay eWay);

// What deciding one enhancement layer found: the budget and the capacity
// that the walk leaves of it, the candidates as the knapsack got them and
// its answer, and the sums of the layer report.
struct LayerDecision : PlainMemory
{
  Int m_iBudget = 0; ///< ratio × anchor bits, rounded as the build rounds it
  /// The capacity before the halvings: the budget less every picture, each
  /// candidate keeping prediction.
  long long m_llUnscaledCapacity = 0;
  Bool      m_bTooTight = false; ///< m_llUnscaledCapacity below 0: every candidate keeps prediction
  Int       m_iShift = 0;        ///< halvings of the capacity, the weights and the prices
  Int       m_iCapacity = 0;     ///< the knapsack's capacity, after the halvings
  Int       m_iCandidates = 0;   ///< entries used in the four arrays
  // The four work arrays hold an entry for each frame index the layer
  // shares with the one below, the most candidates it can have, zero pages
  // of which only the first m_iCandidates are ever written.
  ZeroedTable<Int> m_aiWeight; ///< per candidate in increasing frame index, after the halvings
  ZeroedTable<Int> m_aiPrice;  ///< the same
  ZeroedTable<Int> m_aiPOCMap; ///< the frame index of each candidate
  ZeroedTable<Int> m_aiChosen; ///< the knapsack's answer per candidate, 1: drops
  /// How the knapsack decided each candidate; only where the caller allocates
  /// it before the knapsack runs (the companion), and set only when it ran.
  ZeroedTable<KnapsackWay> m_aeWay;
  Int                      m_iBitsWithMA = 0;    ///< the report's sums
  Int                      m_iBitsWithoutMA = 0; ///< the same

  /// Why a picture of this class ends as it does; iCandidate is its place
  /// among the candidates, where it is one.
  PictureWhy whyOf(PictureClass eClass, Int iCandidate) const;
};

// A sum of the report in percent of the anchor bits, in single precision,
// as the report prints it.
float reportPercent(Int iBits, Int iAnchorBits);

#endif
