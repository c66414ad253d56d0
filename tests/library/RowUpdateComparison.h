#ifndef DRAV_ROWUPDATECOMPARISON_H
#define DRAV_ROWUPDATECOMPARISON_H

// The one harness for every knapsack row update, real or emulated: against
// the portable update on single rows, and through the whole solver against
// the full-table reference.
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "Expectations.h"
#include "FullTableKnapsack.h"
#include "SolverRuns.h"
#include "knapsack/RowUpdate.h"

inline void fillRow(std::mt19937& rGenerator, std::vector<int>& raiRow)
{
  for (size_t c = 1; c < raiRow.size(); c++) // best prices never fall as the capacity grows
  {
    raiRow[c] = raiRow[c - 1] + std::uniform_int_distribution<int>(0, 3)(rGenerator);
  }
}

struct RowCase
{
  size_t uiBegin; ///< first cell updated, a multiple of 8
  size_t uiEnd;   ///< one past the last, a multiple of 8
  int    iWeight;
  int    iPrice;
};

inline std::string describe(const RowCase& rcCase)
{
  return "cells " + std::to_string(rcCase.uiBegin) + " .. " + std::to_string(rcCase.uiEnd) +
         ", weight " + std::to_string(rcCase.iWeight) + ", price " + std::to_string(rcCase.iPrice);
}

// A row as the solver leaves it below and inside the part updated: best
// prices that never fall as the capacity grows from uiBegin on, stale values
// near the top of the range below it (sums from there wrap), and cells past
// the end that no update may touch.
inline std::vector<int> makeRow(std::mt19937& rGenerator, const RowCase& rcCase, size_t uiGuard)
{
  std::vector<int> aiRow(rcCase.uiEnd + uiGuard);
  for (size_t c = 0; c < rcCase.uiBegin; c++)
  {
    aiRow[c] = std::uniform_int_distribution<int>(INT_MAX - 30, INT_MAX)(rGenerator);
  }
  for (size_t c = rcCase.uiBegin; c < rcCase.uiEnd; c++)
  {
    const int iBelow = c > rcCase.uiBegin ? aiRow[c - 1] : 0;
    aiRow[c] = iBelow + std::uniform_int_distribution<int>(0, 3)(rGenerator);
  }
  for (size_t c = rcCase.uiEnd; c < aiRow.size(); c++)
  {
    aiRow[c] = -7;
  }
  return aiRow;
}

// The update with bits and without leaves every cell as the portable one
// does (wrapping alike), sets every byte of bits as it does, and writes
// nothing below uiBegin, past uiEnd or past the bits.
inline void expectRowSameAsPortable(RowUpdate pfUpdate, std::mt19937& rGenerator,
                                    const RowCase& rcCase)
{
  const size_t               uiGuard = 16;
  const size_t               uiBytes = (rcCase.uiEnd - rcCase.uiBegin) / 8;
  const std::vector<int>     aiBefore = makeRow(rGenerator, rcCase, uiGuard);
  std::vector<int>           aiPortable = aiBefore;
  std::vector<int>           aiWithBits = aiBefore;
  std::vector<int>           aiWithoutBits = aiBefore;
  std::vector<unsigned char> aucPortable(uiBytes + uiGuard, 0xAA);
  std::vector<unsigned char> aucWithBits(uiBytes + uiGuard, 0x55);
  updateRowPortable(aiPortable.data(), rcCase.uiBegin, rcCase.uiEnd, rcCase.iWeight, rcCase.iPrice,
                    aucPortable.data());
  pfUpdate(aiWithBits.data(), rcCase.uiBegin, rcCase.uiEnd, rcCase.iWeight, rcCase.iPrice,
           aucWithBits.data());
  pfUpdate(aiWithoutBits.data(), rcCase.uiBegin, rcCase.uiEnd, rcCase.iWeight, rcCase.iPrice,
           nullptr);
  const auto iBegin = static_cast<long>(rcCase.uiBegin);
  const auto iEnd = static_cast<long>(rcCase.uiEnd);
  ASSERT_EQ(std::vector<int>(aiPortable.begin(), aiPortable.begin() + iBegin),
            std::vector<int>(aiBefore.begin(), aiBefore.begin() + iBegin))
      << "the portable update wrote below the part: " << describe(rcCase);
  ASSERT_EQ(std::vector<int>(aiPortable.begin() + iEnd, aiPortable.end()),
            std::vector<int>(aiBefore.begin() + iEnd, aiBefore.end()))
      << "the portable update wrote past the part: " << describe(rcCase);
  ASSERT_EQ(aiWithBits, aiPortable) << "with bits: " << describe(rcCase);
  ASSERT_EQ(aiWithoutBits, aiPortable) << "without bits: " << describe(rcCase);
  std::vector<unsigned char> aucExpected(aucPortable.begin(),
                                         aucPortable.begin() + static_cast<long>(uiBytes));
  aucExpected.resize(uiBytes + uiGuard, 0x55);
  ASSERT_EQ(aucWithBits, aucExpected) << "bits: " << describe(rcCase);
}

// Both ends of the part at each offset that matters to 16-cell vectors (a
// multiple of 16, or 8 past one), lengths from one block of 8 to several
// 64-cell steps, and every weight from 0 to past the end: below, at and
// above 8 and 16, and not a multiple of 8. Prices include one so large that
// taking an item wraps.
inline void expectSameAsPortableAtEveryEnd(RowUpdate pfUpdate)
{
  std::mt19937 cGenerator(3);
  const int    aiPrice[] = {1, 0, 13, INT_MAX};
  int          iCase = 0;
  for (size_t uiBegin : {0, 8, 16, 24, 40})
  {
    for (size_t uiLength : {8, 16, 24, 32, 40, 56, 72, 136})
    {
      const size_t uiEnd = uiBegin + uiLength;
      for (int iWeight = 0; iWeight <= static_cast<int>(uiEnd) + 1; iWeight++)
      {
        const RowCase cCase = {uiBegin, uiEnd, iWeight, aiPrice[iCase++ % 4]};
        expectRowSameAsPortable(pfUpdate, cGenerator, cCase);
        if (::testing::Test::HasFatalFailure())
        {
          return;
        }
      }
    }
  }
}

// Longer rows and parts of rows at random, as the sweep's tiles cut them.
inline void expectSameAsPortableOnRandomRows(RowUpdate pfUpdate)
{
  std::mt19937 cGenerator(5);
  for (int iRound = 0; iRound < 3000; iRound++)
  {
    const size_t uiEnd = 8 * std::uniform_int_distribution<size_t>(1, 300)(cGenerator);
    const size_t uiBegin =
        iRound % 3 == 0 ? 0
                        : 8 * std::uniform_int_distribution<size_t>(0, uiEnd / 8 - 1)(cGenerator);
    const int iWeight =
        std::uniform_int_distribution<int>(0, static_cast<int>(uiEnd) + 3)(cGenerator);
    const int iPrice = std::uniform_int_distribution<int>(0, 20)(cGenerator);
    expectRowSameAsPortable(pfUpdate, cGenerator, {uiBegin, uiEnd, iWeight, iPrice});
    if (::testing::Test::HasFatalFailure())
    {
      return;
    }
  }
}

inline void expectSameAsPortableUpdate(RowUpdate pfUpdate)
{
  expectSameAsPortableAtEveryEnd(pfUpdate);
  if (!::testing::Test::HasFatalFailure())
  {
    expectSameAsPortableOnRandomRows(pfUpdate);
  }
}

// Random instances through the whole solver with this update, against the
// full table: capacities past several 2,048-cell tiles, many small weights
// (so the sweep keeps its items close together), and rounds of identical
// items, where only the tie rule decides.
inline void expectSolverSameAsFullTable(RowUpdate pfUpdate)
{
  std::mt19937 cGenerator(11);
  for (int iRound = 0; iRound < 120; iRound++)
  {
    const int iNumber = std::uniform_int_distribution<int>(1, 60)(cGenerator);
    const int iCapacity =
        std::uniform_int_distribution<int>(0, iRound % 4 == 0 ? 9000 : 700)(cGenerator);
    const int        iMaxWeight = iRound % 3 == 0 ? 20 : std::max(1, iCapacity / 4);
    const bool       bTies = iRound % 5 == 0;
    std::vector<int> aiWeight(iNumber);
    std::vector<int> aiPrice(iNumber);
    for (int k = 0; k < iNumber; k++)
    {
      aiWeight[k] = bTies && k > 0 ? aiWeight[0]
                                   : std::uniform_int_distribution<int>(0, iMaxWeight)(cGenerator);
      aiPrice[k] =
          bTies && k > 0 ? aiPrice[0] : std::uniform_int_distribution<int>(0, 50)(cGenerator);
    }
    std::vector<int> aiExpected(iNumber, -1);
    std::vector<int> aiDecision(iNumber, -1);
    fullTableKnapsack(iNumber, aiWeight.data(), aiPrice.data(), iCapacity, aiExpected.data());
    ASSERT_TRUE(solveKnapsackWithSettings(everyStep(STEP_ALWAYS, pfUpdate), iNumber,
                                          aiWeight.data(), aiPrice.data(), iCapacity,
                                          aiDecision.data(), nullptr));
    ASSERT_EQ(aiDecision, aiExpected)
        << "round " << iRound << ": " << iNumber << " items, capacity " << iCapacity;
  }
}

#endif
