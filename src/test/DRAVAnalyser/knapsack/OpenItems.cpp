#include "OpenItems.h"

namespace
{
// Counts one more open item into the summary; iFirst is the first open one.
void countOpen(OpenItems& rcOpen, Int& riFirst, Int k, const Int* piWeight, const Int* piPrice)
{
  riFirst = riFirst < 0 ? k : riFirst;
  rcOpen.bOneRatio =
      rcOpen.bOneRatio && sameRatio(piWeight[riFirst], piPrice[riFirst], piWeight[k], piPrice[k]);
  rcOpen.iCount++;
  rcOpen.llWeight += piWeight[k];
}

// The table cells once the items taken, weighing llTaken, are known; they
// fit, as every step takes only what a best set takes.
OpenItems& withFree(OpenItems& rcOpen, Int iCapacity, long long llTaken)
{
  rcOpen.iFree = static_cast<Int>(iCapacity - llTaken);
  rcOpen.llTableCells = rcOpen.iCount * (static_cast<long long>(rcOpen.iFree) + 1);
  return rcOpen;
}
} // namespace

OpenItems openItems(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                    Int* piDecision, KnapsackWay* peWay)
{
  OpenItems cOpen = {0, 0, 0, true, iCapacity};
  Int       iFirst = -1;
  for (Int k = 0; k < iNumber; k++)
  {
    const bool bOpen = needsTable(piWeight[k], piPrice[k], iCapacity);
    piDecision[k] = bOpen ? KNAPSACK_OPEN : (takenWithoutTable(piWeight[k], piPrice[k]) ? 1 : 0);
    if (bOpen)
    {
      countOpen(cOpen, iFirst, k, piWeight, piPrice);
    }
    if (peWay != nullptr)
    {
      peWay[k] = bOpen ? KNAPSACK_BY_TABLE : wayWithoutTable(piWeight[k], piPrice[k], iCapacity);
    }
  }
  return withFree(cOpen, iCapacity, 0); // what is taken weighs 0
}

OpenItems summariseOpen(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                        const Int* piDecision)
{
  OpenItems cOpen = {0, 0, 0, true, iCapacity};
  long long llTaken = 0;
  Int       iFirst = -1;
  for (Int k = 0; k < iNumber; k++)
  {
    if (piDecision[k] == KNAPSACK_OPEN)
    {
      countOpen(cOpen, iFirst, k, piWeight, piPrice);
    }
    // A product, not a branch: the items taken and left lie in no order.
    llTaken += static_cast<long long>(piWeight[k]) * (piDecision[k] == 1);
  }
  return withFree(cOpen, iCapacity, llTaken);
}
