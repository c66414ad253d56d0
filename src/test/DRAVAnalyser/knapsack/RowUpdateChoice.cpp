// The run-time choice of the row update. Every implementation leaves the
// same cells and bits, so the choice decides the speed alone, never a
// result. Having an instruction set does not make it the faster one: where
// a processor runs 512-bit vectors in two halves (AMD's Zen 4), the AVX-512
// update is slower than the AVX2 one on the rows of small weights that the
// solver spends most of its time on. So where more than one vectorised
// update runs, each is timed once on such work and the fastest is kept for
// the large solves, where the time spent timing pays off.
#include <chrono>
#include <memory>

#include "RowUpdate.h"
#include "WorkArray.h"

namespace
{
// One sweep of SWEEP_ITEMS items of weights 1 to 15, without bits, over a row
// of 8,192 cells: the solver's commonest call, on a row that stays in the
// caches: at the vectorised rates about 13 microseconds a sweep, so the
// choice costs well under a tenth of a millisecond, once per process.
const size_t TIMED_CELLS = 8192;
// Sweeps timed per implementation, the best counting: a moment of load on
// the machine slows one sweep, hardly all of them.
const Int TIMED_SWEEPS = 3;

double secondsOfSweep(RowUpdate pfUpdate, Int* piRow)
{
  SweepItem acItems[SWEEP_ITEMS];
  for (Int j = 0; j < SWEEP_ITEMS; j++)
  {
    acItems[j] = {1 + j * 7 % 15, 1 + j % 5, 16, TIMED_CELLS, TIMED_CELLS, nullptr};
  }
  const auto cStart = std::chrono::steady_clock::now();
  sweepItems(pfUpdate, piRow, acItems, SWEEP_ITEMS);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - cStart).count();
}

double bestSecondsOfSweep(RowUpdate pfUpdate, Int* piRow)
{
  double dBest = secondsOfSweep(pfUpdate, piRow);
  for (Int i = 1; i < TIMED_SWEEPS; i++)
  {
    const double dSeconds = secondsOfSweep(pfUpdate, piRow);
    dBest = dSeconds < dBest ? dSeconds : dBest;
  }
  return dBest;
}

// Of the vectorised updates that run here, the fastest on the timed sweeps,
// the later in the table on a tie; iLast, the last that runs, where the row
// to time them on cannot be had.
Int fastestVectorised(Int iLast)
{
  size_t         uiMissingBytes = 0;
  WorkArray<Int> aiRow(allocateWorkArray<Int>(TIMED_CELLS, uiMissingBytes));
  if (!aiRow)
  {
    return iLast;
  }
  for (size_t c = 0; c < TIMED_CELLS; c++)
  {
    aiRow[c] = static_cast<Int>(c / 3); // best prices grow with the capacity
  }
  Int    iFastest = 0;
  double dFastest = 0;
  for (Int i = 1; i < g_iRowUpdates; i++)
  {
    if (g_acRowUpdates[i].pfRuns())
    {
      const double dSeconds = bestSecondsOfSweep(g_acRowUpdates[i].pfUpdate, aiRow.get());
      if (iFastest == 0 || dSeconds <= dFastest)
      {
        iFastest = i;
        dFastest = dSeconds;
      }
    }
  }
  return iFastest;
}

// The number of vectorised updates that run here, and the last of them (0,
// the portable one, when there is none).
Int vectorisedRunning(Int& riLast)
{
  Int iRunning = 0;
  riLast = 0;
  for (Int i = 1; i < g_iRowUpdates; i++)
  {
    if (g_acRowUpdates[i].pfRuns())
    {
      iRunning++;
      riLast = i;
    }
  }
  return iRunning;
}

// The portable update (entry 0) is only the fallback: every vectorised one
// is several times faster, so it is never timed; nor is a vectorised one
// that has no rival here.
Int fastest()
{
  Int       iLast = 0;
  const Int iRunning = vectorisedRunning(iLast);
  return iRunning < 2 ? iLast : fastestVectorised(iLast);
}

Int widest()
{
  Int iLast = 0;
  vectorisedRunning(iLast);
  return iLast;
}
} // namespace

const RowUpdateEntry& widestRowUpdate()
{
  static const Int s_iWidest = widest();
  return g_acRowUpdates[s_iWidest];
}

const RowUpdateEntry& fastestRowUpdate()
{
  static const Int s_iFastest = fastest();
  return g_acRowUpdates[s_iFastest];
}

RowUpdate selectRowUpdate(double dCells)
{
  return (dCells < TIMED_CHOICE_CELLS ? widestRowUpdate() : fastestRowUpdate()).pfUpdate;
}
