#ifndef DRAV_SUPPORT_KNAPSACKCASES_H
#define DRAV_SUPPORT_KNAPSACKCASES_H

// Knapsack instances for the tests, the solver with given settings, and the
// two answers it is held to: the full table and, for a few items, every
// subset (tests/reference).
#include <random>
#include <string>
#include <vector>

#include "ExhaustiveKnapsack.h"
#include "Expectations.h"
#include "FullTableKnapsack.h"
#include "KnapsackInstance.h"
#include "SolverRuns.h"

using reference::Instance;

// The solver with the settings, its memory had; with peWay, how it decided
// each item.
inline std::vector<int> solveWith(const KnapsackSettings& rcSettings, const Instance& rcInstance,
                                  KnapsackWay* peWay = nullptr)
{
  bool                   bSolved = false;
  const std::vector<int> aiDecision = solveWith(rcSettings, rcInstance, bSolved, peWay);
  EXPECT_TRUE(bSolved);
  return aiDecision;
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

// Every run of the steps (stepRuns), each with the table's bits and rows
// as rcHolding holds them, gives the expected decisions.
inline ::testing::AssertionResult
everyRunGives(const Instance& rcInstance, const std::vector<int>& raiExpected,
              RowUpdate               pfUpdate = selectRowUpdate(),
              const KnapsackSettings& rcHolding = solveKnapsackSettings(0))
{
  for (const StepRun& rcRun : stepRuns(pfUpdate))
  {
    const KnapsackSettings cSettings = holding(rcRun.cSettings, rcHolding.uiBitBytes,
                                               rcHolding.uiKeptBytes, rcHolding.iBlockItems);
    bool                   bSolved = false;
    if (solveWith(cSettings, rcInstance, bSolved) != raiExpected || !bSolved)
    {
      return ::testing::AssertionFailure() << rcRun.strName << describe(rcInstance);
    }
  }
  return ::testing::AssertionSuccess();
}

// How many items each step of the table decided, as solveKnapsack runs it.
inline std::vector<long long> stepItemsOf(const Instance& rcInstance)
{
  KnapsackProfile  cProfile = {};
  KnapsackSettings cSettings = asSolveKnapsack();
  cSettings.pcProfile = &cProfile;
  bool bSolved = false;
  solveWith(cSettings, rcInstance, bSolved);
  EXPECT_TRUE(bSolved);
  return std::vector<long long>(cProfile.allStepItems, cProfile.allStepItems + KNAPSACK_STEPS);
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
