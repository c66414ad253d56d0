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
    GTEST_SKIP() << "this processor runs no vectorised row update: only the emulated ones are compared";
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

TEST(KnapsackRow, ChosenUpdateIsOneThisProcessorRuns)
{
  EXPECT_TRUE(chosenRowUpdate().pfRuns()) << chosenRowUpdate().pcName;
  EXPECT_EQ(selectRowUpdate(), chosenRowUpdate().pfUpdate);
}
