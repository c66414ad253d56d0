#ifndef DRAV_SOLVERRUNS_H
#define DRAV_SOLVERRUNS_H

// The knapsack solver run with settings of a test's own, all of them made
// from its table of steps (knapsack/SolverSettings.h): the tests, the fuzz
// targets and the benchmarks loop over these, so that a step added to the
// table is taken by every one of them. Header only: the benchmarks include
// it without the rest of the test support.
#include <algorithm>
#include <string>
#include <vector>

#include "KnapsackInstance.h"
#include "knapsack/SolverSettings.h"

// The step of the table of that name.
inline Int stepNamed(const std::string& strName)
{
  Int i = 0;
  while (strName != g_acKnapsackSteps[i].pcName)
  {
    i++;
  }
  return i;
}

// solveKnapsack's settings (every step where it pays), with the given row
// update.
inline KnapsackSettings asSolveKnapsack(RowUpdate pfUpdate = selectRowUpdate())
{
  KnapsackSettings cSettings = solveKnapsackSettings(0);
  cSettings.pfUpdate = pfUpdate;
  return cSettings;
}

// Every step of the table with the same use.
inline KnapsackSettings everyStep(KnapsackStepUse eUse, RowUpdate pfUpdate = selectRowUpdate())
{
  KnapsackSettings cSettings = asSolveKnapsack(pfUpdate);
  std::fill(cSettings.aeUse, cSettings.aeUse + KNAPSACK_STEPS, eUse);
  return cSettings;
}

// Step iStep wherever it applies and no other before the table, which
// decides what it leaves; the last step alone is the table alone.
inline KnapsackSettings stepAlone(Int iStep, RowUpdate pfUpdate = selectRowUpdate())
{
  KnapsackSettings cSettings = everyStep(STEP_NEVER, pfUpdate);
  cSettings.aeUse[iStep] = STEP_ALWAYS;
  cSettings.aeUse[KNAPSACK_STEPS - 1] = STEP_ALWAYS;
  return cSettings;
}

inline KnapsackSettings tableAlone(RowUpdate pfUpdate = selectRowUpdate())
{
  return stepAlone(KNAPSACK_STEPS - 1, pfUpdate);
}

// The settings with the table's decision bits and kept rows within the
// given limits (always one item's bits), and with iBlockItems above 0 in
// blocks of so many items whatever their bits.
inline KnapsackSettings holding(KnapsackSettings cSettings, size_t uiBitBytes, size_t uiKeptBytes,
                                Int iBlockItems = 0)
{
  cSettings.uiBitBytes = uiBitBytes;
  cSettings.uiKeptBytes = uiKeptBytes;
  cSettings.iBlockItems = iBlockItems;
  return cSettings;
}

struct StepRun
{
  std::string      strName;
  KnapsackSettings cSettings;
};

// The runs of the steps that every comparison takes: as solveKnapsack runs
// them, each step of the table alone (the last: the table alone), and every
// step wherever it applies.
inline std::vector<StepRun> stepRuns(RowUpdate pfUpdate = selectRowUpdate())
{
  std::vector<StepRun> acRuns = {{"as solveKnapsack", asSolveKnapsack(pfUpdate)}};
  for (Int i = 0; i < KNAPSACK_STEPS; i++)
  {
    acRuns.push_back({std::string(g_acKnapsackSteps[i].pcName) + " alone", stepAlone(i, pfUpdate)});
  }
  acRuns.push_back({"every step", everyStep(STEP_ALWAYS, pfUpdate)});
  return acRuns;
}

// The decisions of the solver with the settings (-1 where none was made),
// and with peWay how it decided each item; bSolved false where its memory
// could not be had.
inline std::vector<Int> solveWith(const KnapsackSettings&    rcSettings,
                                  const reference::Instance& rcInstance, bool& rbSolved,
                                  KnapsackWay* peWay = nullptr)
{
  std::vector<Int> aiDecision(rcInstance.aiWeight.size(), -1);
  rbSolved = solveKnapsackWithSettings(rcSettings, static_cast<Int>(rcInstance.aiWeight.size()),
                                       rcInstance.aiWeight.data(), rcInstance.aiPrice.data(),
                                       rcInstance.iCapacity, aiDecision.data(), nullptr, peWay);
  return aiDecision;
}

#endif
