// The solver's ways of holding the decision bits against each other, and
// against the full-table reference where that fits in memory, on instances
// of the largest sizes the analyser passes, with how many items the bounds
// fix on each. --smoke checks small ones.
#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchInstance.h"
#include "FullTableKnapsack.h"
#include "SolverRuns.h"
#include "knapsack/Knapsack.h"
#include "knapsack/OpenItems.h"
#include "knapsack/Reduction.h"

namespace
{
struct Check
{
  Int    iNumber;
  Int    iCapacity;
  double dLoad;
  bool   bReference; ///< the full table fits: about 3 GiB at 3,000 x 262,144
  bool   bSmoke;
};

bool agree(const Check& rcCheck)
{
  const Instance   cInstance = makeBenchInstance(rcCheck.iNumber, rcCheck.iCapacity, rcCheck.dLoad);
  const Int*       piWeight = cInstance.aiWeight.data();
  const Int*       piPrice = cInstance.aiPrice.data();
  const Int        n = rcCheck.iNumber;
  const Int        C = rcCheck.iCapacity;
  std::vector<Int> aiSolver(n), aiOnePass(n), aiSmallBlocks(n), aiSections(n), aiReference(n);
  // A sixteenth of the bits at a time: the trace-back computes most blocks
  // again; with no room for kept rows, from the rows kept for sections.
  const size_t uiSixteenth = static_cast<size_t>(n) * (C / 8 + 1) / 16;
  const auto   fSolve = [&](const KnapsackSettings& rcSettings, std::vector<Int>& raiDecision)
  {
    return solveKnapsackWithSettings(rcSettings, n, piWeight, piPrice, C, raiDecision.data(),
                                     nullptr);
  };
  bool bSolved =
      solveKnapsack(n, piWeight, piPrice, C, aiSolver.data()) &&
      fSolve(holding(tableAlone(), KNAPSACK_BIT_BYTES, KNAPSACK_KEPT_BYTES, n), aiOnePass) &&
      fSolve(holding(tableAlone(), uiSixteenth, KNAPSACK_KEPT_BYTES), aiSmallBlocks) &&
      fSolve(holding(tableAlone(), uiSixteenth, 0), aiSections);
  if (rcCheck.bReference)
  {
    bSolved = bSolved && fullTableKnapsack(n, piWeight, piPrice, C, aiReference.data());
  }
  long long iPrice = 0;
  for (Int k = 0; k < n; k++)
  {
    iPrice += aiSolver[k] * piPrice[k];
  }
  const bool bSame = bSolved && aiOnePass == aiSolver && aiSmallBlocks == aiSolver &&
                     aiSections == aiSolver && (!rcCheck.bReference || aiReference == aiSolver);
  printf("%6d items x capacity %6d, weights %6.1f x capacity: solver, table in one pass, blocks "
         "of a sixteenth, sections%s %s (price %lld)\n",
         n, C, rcCheck.dLoad, rcCheck.bReference ? ", full table" : "", bSame ? "agree" : "DIFFER",
         iPrice);
  const OpenItems cBefore = openItems(n, piWeight, piPrice, C, aiReference.data(), nullptr);
  size_t          uiMissingBytes = 0;
  reduceKnapsack(n, piWeight, piPrice, C, aiReference.data(), uiMissingBytes);
  const OpenItems cAfter = summariseOpen(n, piWeight, piPrice, C, aiReference.data());
  printf("%6s the bounds fix %d of %d items; the %d left open are solved at capacity %d\n", "",
         cBefore.iCount - cAfter.iCount, n, cAfter.iCount, cAfter.iFree);
  return bSame;
}

} // namespace

int main(int argc, char** argv)
{
  printf("Row update the solver chooses on this processor: %s from %.0f table cells on, %s below\n",
         fastestRowUpdate().pcName, TIMED_CHOICE_CELLS, widestRowUpdate().pcName);
  const bool  bSmoke = argc == 2 && strcmp(argv[1], "--smoke") == 0;
  const Check acChecks[] = {
      {3000, 262144, 3.0, true, false},    {3000, 262144, 1500.0, true, false},
      {100000, 262144, 3.0, false, false}, {100000, 262144, 0.9, false, false},
      {300, 65536, 3.0, true, true},       {5000, 65536, 3.0, false, true},
  };
  bool bAllSame = true;
  for (const Check& rcCheck : acChecks)
  {
    if (rcCheck.bSmoke == bSmoke)
    {
      bAllSame = agree(rcCheck) && bAllSame;
    }
  }
  return bAllSame ? 0 : 1;
}
