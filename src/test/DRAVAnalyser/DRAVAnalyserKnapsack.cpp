#include "DRAVAnalyser.h"
#include "knapsack/Knapsack.h"

ErrVal DRAVAnalyser::xProcessKnapsack(int iNumber, int* piWeight, int* piPrice, int iBagCubage,
                                      int* piDecision)
{
  ASSERT_TRUE(iNumber >= 1);
  ASSERT_TRUE(iBagCubage >= 0);
  CHECK_TRUE(solveKnapsack(iNumber, piWeight, piPrice, iBagCubage, piDecision));
  return Err::m_nOK;
}
