// Every row update that this processor runs, from the one table of them:
// against the portable update on single rows and through the whole solver;
// and the sweep of several items over one row.
#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "KnapsackCases.h"
#include "RowUpdateComparison.h"

TEST(KnapsackRow, EveryVectorUpdateThisProcessorRunsMatchesPortableOne)
{
  int iCompared = 0;
  for (Int i = 0; i < g_iRowUpdates; i++)
  {
    const RowUpdateEntry& rcUpdate = g_acRowUpdates[i];
    if (rcUpdate.pfUpdate == updateRowPortable || !rcUpdate.pfRuns())
    {
      continue;
    }
    SCOPED_TRACE(std::string("row update ") + rcUpdate.pcName);
    expectSameAsPortableUpdate(rcUpdate.pfUpdate);
    iCompared++;
  }
  if (iCompared == 0)
  {
    GTEST_SKIP()
        << "this processor runs no vectorised row update: only the emulated ones are compared";
  }
}

TEST(KnapsackRow, SolverWithEveryUpdateThisProcessorRunsMatchesFullTable)
{
  for (Int i = 0; i < g_iRowUpdates; i++)
  {
    const RowUpdateEntry& rcUpdate = g_acRowUpdates[i];
    if (rcUpdate.pfRuns())
    {
      SCOPED_TRACE(std::string("row update ") + rcUpdate.pcName);
      expectSolverSameAsFullTable(rcUpdate.pfUpdate);
    }
  }
}

// Larger instances rich in ties, through the whole solver with each row
// update this processor runs, against the full-table reference: every run
// of the steps, and the table alone with rows kept per section.
TEST(KnapsackRow, EveryRowUpdateThroughTheWholeSolverMatchesReference)
{
  std::mt19937          cGenerator(29);
  std::vector<Instance> acInstances;
  for (int iRound = 0; iRound < 40; iRound++)
  {
    acInstances.push_back(iRound % 2 == 0 ? tiedInstance(cGenerator, 300, 40, 6000)
                                          : randomInstance(cGenerator, 300, 60, 60, 6000));
  }
  // Large enough that solveKnapsack reduces too: 4,000 items of two ratios
  // at capacity 5,000; the better ones are fixed in, the break falls among
  // the others, which stay open.
  acInstances.push_back(tiedInstance(cGenerator, 1, 1, 0));
  acInstances.back().aiWeight.assign(4000, 7);
  acInstances.back().aiPrice.assign(4000, 9);
  for (int k = 0; k < 4000; k += 7)
  {
    acInstances.back().aiPrice[k] = 14;
  }
  acInstances.back().iCapacity = 5000;
  Instance cVaried = randomInstance(cGenerator, 1, 1, 1, 0);
  for (int k = 0; k < 3000; k++)
  {
    cVaried.aiWeight.push_back(std::uniform_int_distribution<int>(1, 9)(cGenerator));
    cVaried.aiPrice.push_back(std::uniform_int_distribution<int>(1, 9)(cGenerator));
  }
  cVaried.iCapacity = 4000;
  acInstances.push_back(cVaried);

  for (int iUpdate = 0; iUpdate < g_iRowUpdates; iUpdate++)
  {
    const RowUpdateEntry& rcUpdate = g_acRowUpdates[iUpdate];
    if (!rcUpdate.pfRuns())
    {
      std::cout << "[  SKIPPED ] row update " << rcUpdate.pcName << ": not on this processor\n";
      continue;
    }
    const KnapsackSettings cSections = holding(tableAlone(rcUpdate.pfUpdate), 4000, 0, 0);
    for (size_t i = 0; i < acInstances.size(); i++)
    {
      const Instance&        rcInstance = acInstances[i];
      const std::vector<int> aiExpected = fullTableKnapsack(rcInstance);
      ASSERT_TRUE(everyRunGives(rcInstance, aiExpected, rcUpdate.pfUpdate))
          << rcUpdate.pcName << ", instance " << i;
      ASSERT_EQ(solveWith(cSections, rcInstance), aiExpected)
          << rcUpdate.pcName << ", instance " << i << ", sections";
    }
  }
}

// Whatever the size of a solve, the update chosen for it is one of the
// table's that this processor runs: a solve never reaches for instructions
// it does not have. Which of them is fastest is the benchmark's to show.
TEST(KnapsackRow, TheChosenUpdateIsOneThisProcessorRuns)
{
  const auto fRunsHere = [](RowUpdate pfUpdate)
  {
    for (Int i = 0; i < g_iRowUpdates; i++)
    {
      if (g_acRowUpdates[i].pfUpdate == pfUpdate)
      {
        return g_acRowUpdates[i].pfRuns();
      }
    }
    return false;
  };
  EXPECT_TRUE(widestRowUpdate().pfRuns()) << widestRowUpdate().pcName;
  EXPECT_TRUE(fastestRowUpdate().pfRuns()) << fastestRowUpdate().pcName;
  for (double dCells : {0.0, 1e6, TIMED_CHOICE_CELLS - 1, TIMED_CHOICE_CELLS, 1e9, 1e12})
  {
    EXPECT_TRUE(fRunsHere(selectRowUpdate(dCells))) << dCells << " table cells";
  }
}

// Several items in one sweep leave the row and the bits as whole-row updates
// one after the other do, with the same fills above each item's start.
TEST(KnapsackSweep, SweptItemsMatchOneUpdateAfterAnother)
{
  std::mt19937 cGenerator(19);
  for (int iRound = 0; iRound < 400; iRound++)
  {
    const int        iItems = std::uniform_int_distribution<int>(1, SWEEP_ITEMS)(cGenerator);
    const size_t     uiCells = 8 * std::uniform_int_distribution<size_t>(1, 1500)(cGenerator);
    const int        iMaxWeight = iRound % 2 == 0 ? 40 : static_cast<int>(uiCells);
    std::vector<int> aiRow(uiCells);
    fillRow(cGenerator, aiRow);
    // Each item ends no lower than the one before; it may start anywhere below.
    std::vector<SweepItem>                  acItems;
    std::vector<std::vector<unsigned char>> aaucBits;
    size_t uiEnd = 8 * std::uniform_int_distribution<size_t>(1, uiCells / 8)(cGenerator);
    size_t uiFillFrom = uiEnd;
    for (int j = 0; j < iItems; j++)
    {
      uiFillFrom = uiEnd;
      uiEnd = 8 * std::uniform_int_distribution<size_t>(uiEnd / 8, uiCells / 8)(cGenerator);
      const size_t uiBegin =
          8 * std::uniform_int_distribution<size_t>(0, uiEnd / 8 - 1)(cGenerator);
      aaucBits.emplace_back((uiEnd - uiBegin) / 8, 0x77);
      acItems.push_back({std::uniform_int_distribution<int>(0, iMaxWeight)(cGenerator),
                         std::uniform_int_distribution<int>(0, 20)(cGenerator), uiBegin, uiEnd,
                         uiFillFrom, nullptr});
    }
    std::vector<int>                        aiSwept = aiRow;
    std::vector<std::vector<unsigned char>> aaucSwept = aaucBits;
    for (int j = 0; j < iItems; j++)
    {
      const SweepItem& rcItem = acItems[j];
      std::fill(aiRow.begin() + static_cast<long>(rcItem.uiFillFrom),
                aiRow.begin() + static_cast<long>(rcItem.uiEnd), aiRow[rcItem.uiFillFrom - 1]);
      updateRowPortable(aiRow.data(), rcItem.uiBegin, rcItem.uiEnd, rcItem.iWeight, rcItem.iPrice,
                        aaucBits[j].data());
      acItems[j].pucBits = aaucSwept[j].data();
    }
    sweepItems(selectRowUpdate(), aiSwept.data(), acItems.data(), iItems);
    ASSERT_EQ(aiSwept, aiRow) << "round " << iRound;
    ASSERT_EQ(aaucSwept, aaucBits) << "round " << iRound;
  }
}
