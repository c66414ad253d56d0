#ifndef DRAV_KNAPSACKCASES_H
#define DRAV_KNAPSACKCASES_H

// Knapsack instances for the tests, the solver with given settings, and the
// two answers it is held to: the full table and, for a few items, every
// subset.
#include <random>
#include <string>
#include <vector>

#include "Expectations.h"
#include "FullTableKnapsack.h"
#include "KnapsackInstance.h"
#include "knapsack/SolverTesting.h"

using reference::Instance;

inline std::vector<int> solveByReference(const Instance& rcInstance)
{
  std::vector<int> aiDecision(rcInstance.aiWeight.size(), -1);
  fullTableKnapsack(static_cast<int>(rcInstance.aiWeight.size()), rcInstance.aiWeight.data(),
                    rcInstance.aiPrice.data(), rcInstance.iCapacity, aiDecision.data());
  return aiDecision;
}

// The solver with each step as given and its bits and rows held as given.
inline KnapsackSettings settings(KnapsackStepUse eReduction, KnapsackStepUse eGroups,
                                 KnapsackStepUse eSubsetSum, size_t uiBitBytes = KNAPSACK_BIT_BYTES,
                                 size_t uiKeptBytes = KNAPSACK_KEPT_BYTES, int iBlockItems = 0,
                                 RowUpdate pfUpdate = selectRowUpdate())
{
  KnapsackSettings cSettings = solveKnapsackSettings(0);
  cSettings.pfUpdate = pfUpdate;
  cSettings.eReduction = eReduction;
  cSettings.eGroups = eGroups;
  cSettings.eSubsetSum = eSubsetSum;
  cSettings.uiBitBytes = uiBitBytes;
  cSettings.uiKeptBytes = uiKeptBytes;
  cSettings.iBlockItems = iBlockItems;
  return cSettings;
}

// The solver with the settings; with peWay, how it decided each item.
inline std::vector<int> solveWith(const KnapsackSettings& rcSettings, const Instance& rcInstance,
                                  KnapsackWay* peWay = nullptr)
{
  std::vector<int> aiDecision(rcInstance.aiWeight.size(), -1);
  EXPECT_TRUE(solveKnapsackWithSettings(rcSettings, static_cast<int>(rcInstance.aiWeight.size()),
                                        rcInstance.aiWeight.data(), rcInstance.aiPrice.data(),
                                        rcInstance.iCapacity, aiDecision.data(), nullptr, peWay));
  return aiDecision;
}

// Every subset, best price first; among the best, the tie rule: read from
// item 0 on, an item is left out whenever a best set with the choices so far
// can do without it. Comparing subsets as bit strings with item 0 as the
// most significant bit, that is the smallest best subset.
inline std::vector<int> solveExhaustively(const Instance& rcInstance)
{
  const int n = static_cast<int>(rcInstance.aiWeight.size());
  long long iBestPrice = -1;
  unsigned  uiBest = 0;
  for (unsigned uiSet = 0; uiSet < (1u << n); uiSet++)
  {
    long long iWeight = 0;
    long long iPrice = 0;
    for (int k = 0; k < n; k++)
    {
      if (uiSet & (1u << (n - 1 - k)))
      {
        iWeight += rcInstance.aiWeight[k];
        iPrice += rcInstance.aiPrice[k];
      }
    }
    if (iWeight <= rcInstance.iCapacity && iPrice > iBestPrice)
    {
      iBestPrice = iPrice;
      uiBest = uiSet;
    }
  }
  std::vector<int> aiDecision(n);
  for (int k = 0; k < n; k++)
  {
    aiDecision[k] = (uiBest >> (n - 1 - k)) & 1;
  }
  return aiDecision;
}

// With dZeroWeightShare, about that share of the items weighs 0 besides.
inline Instance randomInstance(std::mt19937& rGenerator, int iMaxItems, int iMaxWeight,
                               int iMaxPrice, int iMaxCapacity, double dZeroWeightShare = 0)
{
  const int iNumber = std::uniform_int_distribution<int>(1, iMaxItems)(rGenerator);
  // Small ranges make ties and zeros common, which is where the rule shows.
  Instance cInstance{{}, {}, std::uniform_int_distribution<int>(0, iMaxCapacity)(rGenerator)};
  for (int k = 0; k < iNumber; k++)
  {
    const bool bZero = std::uniform_real_distribution<double>(0, 1)(rGenerator) < dZeroWeightShare;
    cInstance.aiWeight.push_back(
        bZero ? 0 : std::uniform_int_distribution<int>(0, iMaxWeight)(rGenerator));
    cInstance.aiPrice.push_back(std::uniform_int_distribution<int>(0, iMaxPrice)(rGenerator));
  }
  return cInstance;
}

inline std::string describe(const Instance& rcInstance)
{
  std::string strText = ": capacity " + std::to_string(rcInstance.iCapacity) + ", weight/price";
  for (size_t k = 0; k < rcInstance.aiWeight.size(); k++)
  {
    strText +=
        " " + std::to_string(rcInstance.aiWeight[k]) + "/" + std::to_string(rcInstance.aiPrice[k]);
  }
  return strText;
}

// Items of one or a few ratios, or equal ones: bounds meet the fill often.
inline Instance tiedInstance(std::mt19937& rGenerator, int iMaxItems, int iMaxWeight,
                             int iMaxCapacity)
{
  const int iNumber = std::uniform_int_distribution<int>(1, iMaxItems)(rGenerator);
  const int iKind = std::uniform_int_distribution<int>(0, 3)(rGenerator);
  Instance  cInstance{{}, {}, std::uniform_int_distribution<int>(0, iMaxCapacity)(rGenerator)};
  const int iSameWeight = std::uniform_int_distribution<int>(1, iMaxWeight)(rGenerator);
  for (int k = 0; k < iNumber; k++)
  {
    const int iWeight = std::uniform_int_distribution<int>(1, iMaxWeight)(rGenerator);
    const int iRatio = std::uniform_int_distribution<int>(1, 3)(rGenerator);
    switch (iKind)
    {
    case 0: // equal items
      cInstance.aiWeight.push_back(iSameWeight);
      cInstance.aiPrice.push_back(2 * iSameWeight);
      break;
    case 1: // price = weight
      cInstance.aiWeight.push_back(iWeight);
      cInstance.aiPrice.push_back(iWeight);
      break;
    case 2: // three classes of equal ratio
      cInstance.aiWeight.push_back(iWeight);
      cInstance.aiPrice.push_back(iRatio * iWeight);
      break;
    default: // halves: prices meet the fill's at many capacities
      cInstance.aiWeight.push_back(2 * iRatio);
      cInstance.aiPrice.push_back(iWeight);
      break;
    }
  }
  return cInstance;
}

#endif
