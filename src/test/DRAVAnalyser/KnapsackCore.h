#ifndef DRAV_KNAPSACKCORE_H
#define DRAV_KNAPSACKCORE_H

#include <cstddef>

#include "KnapsackReach.h"
#include "Types.h"

// Bytes of decision bits that item k keeps (0 for an item never taken).
size_t keptBitBytes(const Int* piWeight, const Int* piPrice, Int iCapacity,
                    const KnapsackReach* pcReach, Int k);

// The knapsack over a split of the items into blocks: block b holds items
// piBlockStart[b] .. piBlockStart[b + 1] - 1, with piBlockStart[0] = 0 and
// piBlockStart[iBlocks] = iNumber. One block's decision bits are held at a
// time: the forward pass keeps block 0's bits and the value rows entering
// the other blocks, and the trace-back computes each later block again from
// its row. pcReach is what findReach gives. Returns false when its working
// memory cannot be had.
bool solveKnapsackOverBlocks(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                             Int* piDecision, const KnapsackReach* pcReach, const Int* piBlockStart,
                             Int iBlocks);

#endif
