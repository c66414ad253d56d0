#ifndef DRAV_KNAPSACK_SOLVERTESTING_H
#define DRAV_KNAPSACK_SOLVERTESTING_H

// The solver's paths one by one, for the tests, the fuzz targets and the
// benchmark: the analyser calls solveKnapsack alone.
#include <cstddef>

#include "Knapsack.h"
#include "RowUpdate.h"

enum KnapsackReduction
{
  REDUCE_NEVER,        ///< the table over every item
  REDUCE_WHEN_IT_PAYS, ///< as solveKnapsack: where the table is large
  REDUCE_ALWAYS        ///< wherever an item needs the table
};

// How the solver holds its work; solveKnapsack's are KNAPSACK_SETTINGS.
struct KnapsackSettings
{
  RowUpdate         pfUpdate;
  KnapsackReduction eReduction;
  size_t            uiBitBytes;  ///< decision bits held at once (but always one item's)
  size_t            uiKeptBytes; ///< kept rows before they go in groups of blocks
  Int               iBlockItems; ///< above 0: blocks of so many items, whatever their bits
};

bool solveKnapsackWithSettings(const KnapsackSettings& rcSettings, Int iNumber, const Int* piWeight,
                               const Int* piPrice, Int iCapacity, Int* piDecision,
                               size_t* puiMissingBytes);

// The whole solver, reduction included, with the given row update.
bool solveKnapsackWithRowUpdate(RowUpdate pfUpdate, Int iNumber, const Int* piWeight,
                                const Int* piPrice, Int iCapacity, Int* piDecision);

// The table alone, without the reduction, with at most uiBitBytes of
// decision bits held at once (but always one item's): the value rows
// entering the later blocks of items are kept and each block is computed
// again from its row during the trace-back.
bool solveKnapsackWithin(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                         Int* piDecision, size_t uiBitBytes);

// The table alone, in blocks of iBlockItems items.
bool solveKnapsackInBlocks(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                           Int* piDecision, Int iBlockItems);

#endif
