#ifndef DRAV_ROWUPDATECOMPARISON_H
#define DRAV_ROWUPDATECOMPARISON_H

// A vectorised knapsack row update against the portable one, shared by the
// knapsack's tests and the test of the AVX-512 update on emulated vectors.
#include <climits>
#include <random>
#include <vector>

#include "Expectations.h"
#include "knapsack/RowUpdate.h"

inline void fillRow(std::mt19937& rGenerator, std::vector<int>& raiRow)
{
  for (size_t c = 1; c < raiRow.size(); c++) // best prices never fall as the capacity grows
  {
    raiRow[c] = raiRow[c - 1] + std::uniform_int_distribution<int>(0, 3)(rGenerator);
  }
}

// Whole rows and parts of rows, with stale values below the part that can be
// anything: a vectorised update must agree with the portable one there too,
// wrapping alike, and write nothing below.
inline void expectSameAsPortableUpdate(RowUpdate pfUpdate)
{
  std::mt19937 cGenerator(5);
  for (int iRound = 0; iRound < 3000; iRound++)
  {
    const size_t uiEnd = 8 * std::uniform_int_distribution<size_t>(1, 40)(cGenerator);
    const size_t uiBegin =
        iRound % 3 == 0 ? 0
                        : 8 * std::uniform_int_distribution<size_t>(0, uiEnd / 8 - 1)(cGenerator);
    const int iWeight =
        std::uniform_int_distribution<int>(0, static_cast<int>(uiEnd) + 3)(cGenerator);
    const int        iPrice = std::uniform_int_distribution<int>(0, 20)(cGenerator);
    std::vector<int> aiRow(uiEnd);
    fillRow(cGenerator, aiRow);
    for (size_t c = 0; c < uiBegin; c++)
    {
      aiRow[c] = std::uniform_int_distribution<int>(INT_MAX - 30, INT_MAX)(cGenerator);
    }
    std::vector<int>           aiVector = aiRow;
    std::vector<int>           aiWithoutBits = aiRow;
    const std::vector<int>     aiBelow(aiRow.begin(), aiRow.begin() + static_cast<long>(uiBegin));
    std::vector<unsigned char> aucPortable((uiEnd - uiBegin) / 8, 0xAA);
    std::vector<unsigned char> aucVector((uiEnd - uiBegin) / 8, 0x55);
    updateRowPortable(aiRow.data(), uiBegin, uiEnd, iWeight, iPrice, aucPortable.data());
    pfUpdate(aiVector.data(), uiBegin, uiEnd, iWeight, iPrice, aucVector.data());
    pfUpdate(aiWithoutBits.data(), uiBegin, uiEnd, iWeight, iPrice, nullptr);
    ASSERT_EQ(aiVector, aiRow) << "round " << iRound;
    ASSERT_EQ(aucVector, aucPortable) << "round " << iRound;
    ASSERT_EQ(aiWithoutBits, aiRow) << "round " << iRound;
    ASSERT_EQ(std::vector<int>(aiRow.begin(), aiRow.begin() + static_cast<long>(uiBegin)), aiBelow)
        << "round " << iRound;
  }
}

#endif
