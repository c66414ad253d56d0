// Every row update that this processor runs, from the one table of them:
// against the portable update on single rows and through the whole solver.
#include <string>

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

// Small solves take the widest vectors without timing anything; large ones
// the fastest update; both are updates this processor runs, and the widest
// is the last such entry of the table.
TEST(KnapsackRow, SmallSolvesTakeTheWidestUpdateLargeOnesTheFastest)
{
  Int iLastRunning = 0;
  for (Int i = 0; i < g_iRowUpdates; i++)
  {
    iLastRunning = g_acRowUpdates[i].pfRuns() ? i : iLastRunning;
  }
  EXPECT_EQ(&widestRowUpdate(), &g_acRowUpdates[iLastRunning]);
  EXPECT_TRUE(fastestRowUpdate().pfRuns()) << fastestRowUpdate().pcName;
  EXPECT_EQ(selectRowUpdate(0), widestRowUpdate().pfUpdate);
  EXPECT_EQ(selectRowUpdate(TIMED_CHOICE_CELLS - 1), widestRowUpdate().pfUpdate);
  EXPECT_EQ(selectRowUpdate(TIMED_CHOICE_CELLS), fastestRowUpdate().pfUpdate);
  EXPECT_EQ(selectRowUpdate(1e12), fastestRowUpdate().pfUpdate);
}

// Wherever a vectorised update runs, no solve takes the portable one, small
// or large: the portable update is only the fallback of a processor without
// any of them.
TEST(KnapsackRow, NoSolveTakesThePortableUpdateWhereAVectorisedOneRuns)
{
  bool bVectorised = false;
  for (Int i = 0; i < g_iRowUpdates; i++)
  {
    bVectorised |= g_acRowUpdates[i].pfUpdate != updateRowPortable && g_acRowUpdates[i].pfRuns();
  }
  for (double dCells : {0.0, 1e6, TIMED_CHOICE_CELLS - 1, TIMED_CHOICE_CELLS, 1e9, 1e12})
  {
    if (bVectorised)
    {
      EXPECT_NE(selectRowUpdate(dCells), updateRowPortable) << dCells << " table cells";
    }
    else
    {
      EXPECT_EQ(selectRowUpdate(dCells), updateRowPortable) << dCells << " table cells";
    }
  }
}
