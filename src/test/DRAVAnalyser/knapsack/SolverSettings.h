#ifndef DRAV_KNAPSACK_SOLVERSETTINGS_H
#define DRAV_KNAPSACK_SOLVERSETTINGS_H

// How solveKnapsack runs its steps and holds its work: the settings it
// solves by (solveKnapsackSettings) and the table of its steps. The tests,
// the fuzz targets and the benchmark change them to take each step alone
// or wherever it applies.
#include <chrono>
#include <cstddef>

#include "Knapsack.h"
#include "RowUpdate.h"

// Whether a step of the solver runs.
enum KnapsackStepUse : UChar
{
  STEP_NEVER,
  STEP_WHEN_IT_PAYS, ///< as solveKnapsack: where its gate lets it
  STEP_ALWAYS        ///< wherever it applies
};

// The solver's steps, in the order of their table (Solver.cpp).
const Int KNAPSACK_STEPS = 6;

// Where a solve's time went, and which step decided how many items, for the
// benchmark and the tests; each solve adds its own.
struct KnapsackProfile
{
  double dReduceSeconds; ///< the steps before the last: the bounds and the rule of identical items
  double dSolveSeconds;  ///< the forward pass of the table or of the subset sum
  double dTraceSeconds;  ///< its trace-back
  long long allStepItems[KNAPSACK_STEPS]; ///< per step of the table
};

inline double secondsSince(std::chrono::steady_clock::time_point cStart)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - cStart).count();
}

// How the solver runs its steps and holds its work.
struct KnapsackSettings
{
  RowUpdate       pfUpdate;
  KnapsackStepUse aeUse[KNAPSACK_STEPS]; ///< per step of the table
  long long       llStepCells;  ///< the steps before the last pay from so many table cells on
  Int             iCoreItems;   ///< the expanding core pays from so many open items on
  Int             iPairShare;   ///< the rule of identical items pays where the open items hold at
                                ///< most one (weight, price) pair per so many of them
  size_t           uiBitBytes;  ///< decision bits held at once (but always one item's)
  size_t           uiKeptBytes; ///< kept rows before they go in sections
  Int              iBlockItems; ///< above 0: blocks of so many items, whatever their bits
  KnapsackProfile* pcProfile;   ///< null, or where the times go
};

// solveKnapsack's settings: every step where it pays, with the row update
// for a solve of about dCells table cells (selectRowUpdate).
KnapsackSettings solveKnapsackSettings(double dCells);

// solveKnapsack with the given settings.
bool solveKnapsackWithSettings(const KnapsackSettings& rcSettings, Int iNumber, const Int* piWeight,
                               const Int* piPrice, Int iCapacity, Int* piDecision,
                               size_t* puiMissingBytes, KnapsackWay* peWay = nullptr);

// ----- the table of steps

struct KnapsackSolve; ///< one solve as its steps see it (Solver.cpp)
struct OpenItems;     ///< the open items as the gates see them (OpenItems.h)

// What a step did: decided some open items (maybe none) or every one of
// them, declined with nothing changed (it does not apply to these items), or
// could not have its memory.
enum StepOutcome
{
  STEP_DECIDED,
  STEP_DECIDED_ALL,
  STEP_DECLINED,
  STEP_OUT_OF_MEMORY
};

// One step: the way of the items it decides, whether it pays on the open
// items (its gate, for STEP_WHEN_IT_PAYS), and what it fixes.
struct KnapsackStep
{
  const char* pcName;
  KnapsackWay eWay;
  bool (*pfPays)(const KnapsackSolve& rcSolve, const OpenItems& rcOpen);
  StepOutcome (*pfFix)(KnapsackSolve& rcSolve, const OpenItems& rcOpen, KnapsackStepUse eUse);
};

// The steps in the order solveKnapsack runs them; the last, the table,
// decides whatever the others leave open.
extern const KnapsackStep g_acKnapsackSteps[KNAPSACK_STEPS];

#endif
