#ifndef DRAV_REFERENCE_FULLTABLEKNAPSACK_H
#define DRAV_REFERENCE_FULLTABLEKNAPSACK_H

#include <algorithm>
#include <cstdint>
#include <vector>

#include "KnapsackInstance.h"

// The knapsack as first written: a full table of (capacity + 1) 32-bit
// cells for every item, filled from the last item to the first and read
// back from the first. Kept as the reference the fast solver must match.
inline bool fullTableKnapsack(int iNumber, const int* piWeight, const int* piPrice, int iCapacity,
                              int* piDecision)
{
  int** ppiM = new int*[iNumber];
  for (int k = 0; k < iNumber; k++)
  {
    ppiM[k] = new int[iCapacity + 1];
  }
  const int n = iNumber;
  const int C = iCapacity;

  int iMax = std::min(piWeight[n - 1] - 1, C);
  for (int c = 0; c <= iMax; c++)
  {
    ppiM[n - 1][c] = 0;
  }
  for (int c = piWeight[n - 1]; c <= C; c++)
  {
    ppiM[n - 1][c] = piPrice[n - 1];
  }
  for (int k = n - 2; k >= 1; k--)
  {
    iMax = std::min(piWeight[k] - 1, C);
    for (int c = 0; c <= iMax; c++)
    {
      ppiM[k][c] = ppiM[k + 1][c];
    }
    for (int c = piWeight[k]; c <= C; c++)
    {
      ppiM[k][c] = std::max(ppiM[k + 1][c], ppiM[k + 1][c - piWeight[k]] + piPrice[k]);
    }
  }
  if (n >= 2)
  {
    ppiM[0][C] = ppiM[1][C];
    if (piWeight[0] <= C)
    {
      ppiM[0][C] = std::max(ppiM[0][C], ppiM[1][C - piWeight[0]] + piPrice[0]);
    }
  }

  int c = C;
  for (int k = 0; k <= n - 2; k++)
  {
    piDecision[k] = ppiM[k][c] == ppiM[k + 1][c] ? 0 : 1;
    c -= piDecision[k] == 1 ? piWeight[k] : 0;
  }
  piDecision[n - 1] = ppiM[n - 1][c] != 0 ? 1 : 0;

  for (int k = 0; k < n; k++)
  {
    delete[] ppiM[k];
  }
  delete[] ppiM;
  return true;
}

inline std::vector<int32_t> fullTableKnapsack(const reference::Instance& rcInstance)
{
  std::vector<int32_t> aiDecision(rcInstance.aiWeight.size(), -1);
  fullTableKnapsack(static_cast<int>(rcInstance.aiWeight.size()), rcInstance.aiWeight.data(),
                    rcInstance.aiPrice.data(), rcInstance.iCapacity, aiDecision.data());
  return aiDecision;
}

#endif
