#ifndef DRAV_KNAPSACK_SOLVERTESTING_H
#define DRAV_KNAPSACK_SOLVERTESTING_H

// The solver's paths one by one, for the tests, the fuzz targets and the
// benchmark: the analyser calls solveKnapsack alone.
#include <cstddef>

#include "Knapsack.h"
#include "RowUpdate.h"

// Whether a step of the solver runs.
enum KnapsackStepUse
{
  STEP_NEVER,
  STEP_WHEN_IT_PAYS, ///< as solveKnapsack: where its gate lets it
  STEP_ALWAYS        ///< wherever it applies
};

// Where a solve's time went, for the benchmark; each solve adds its seconds.
struct KnapsackProfile
{
  double dReduceSeconds; ///< the bounds and the group rule
  double dSolveSeconds;  ///< the forward pass of the table or of the subset sum
  double dTraceSeconds;  ///< its trace-back
};

// How the solver holds its work; solveKnapsack's are those of KNAPSACK_SETTINGS.
struct KnapsackSettings
{
  RowUpdate       pfUpdate;
  KnapsackStepUse eReduction;   ///< the bounds
  KnapsackStepUse eGroups;      ///< the rule of identical items
  KnapsackStepUse eSubsetSum;   ///< the subset sum where the items left have one price per weight
  Int             iPairShare;   ///< when it pays, the rule of identical items runs where the
                                ///< open items hold at most one (weight, price) pair per so many
  size_t           uiBitBytes;  ///< decision bits held at once (but always one item's)
  size_t           uiKeptBytes; ///< kept rows before they go in sections
  Int              iBlockItems; ///< above 0: blocks of so many items, whatever their bits
  KnapsackProfile* pcProfile;   ///< null, or where the times go
};

// solveKnapsack's settings, with the row update for a solve of about dCells
// table cells (selectRowUpdate).
KnapsackSettings solveKnapsackSettings(double dCells);

bool solveKnapsackWithSettings(const KnapsackSettings& rcSettings, Int iNumber, const Int* piWeight,
                               const Int* piPrice, Int iCapacity, Int* piDecision,
                               size_t* puiMissingBytes, KnapsackWay* peWay = nullptr);

// The whole solver, every step wherever it applies, with the given row update.
bool solveKnapsackWithRowUpdate(RowUpdate pfUpdate, Int iNumber, const Int* piWeight,
                                const Int* piPrice, Int iCapacity, Int* piDecision);

// The table alone, without the other steps, with at most uiBitBytes of
// decision bits held at once (but always one item's): the value rows
// entering the later blocks of items are kept and each block is computed
// again from its row during the trace-back.
bool solveKnapsackWithin(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                         Int* piDecision, size_t uiBitBytes);

// The table alone, in blocks of iBlockItems items.
bool solveKnapsackInBlocks(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                           Int* piDecision, Int iBlockItems);

#endif
