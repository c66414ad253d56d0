/*
 * Solves the knapsack for one layer's candidates, and turns a failed solve into an out-of-memory
 * report and a failed check.
 */
#include <cstdio>

#include "Checks.h"
#include "DRAVAnalyser.h"
#include "Diagnostics.h"
#include "knapsack/Knapsack.h"

ErrVal DRAVAnalyser::xProcessKnapsack(int iNumber, int* piWeight, int* piPrice, int iBagCubage,
                                      int* piDecision, KnapsackWay* peWay)
{
  ASSERT_TRUE(iNumber >= 1);
  // A capacity of 0 is valid: a budget already used up is clamped to it.
  ASSERT_TRUE(iBagCubage >= 0);
  size_t     uiMissingBytes = 0;
  const bool bSolved =
      solveKnapsack(iNumber, piWeight, piPrice, iBagCubage, piDecision, &uiMissingBytes, peWay);
  if (!bSolved)
  {
    // With two 32-bit numbers the text takes at most 62 characters, so it is never cut.
    char acWhat[96];
    snprintf(acWhat, sizeof(acWhat), "the knapsack of %d candidates at capacity %d", iNumber,
             iBagCubage);
    reportOutOfMemory(acWhat, uiMissingBytes);
  }
  CHECK_TRUE(bSolved);
  return Err::m_nOK;
}
