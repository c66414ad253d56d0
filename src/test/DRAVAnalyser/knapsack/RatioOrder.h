#ifndef DRAV_KNAPSACK_RATIOORDER_H
#define DRAV_KNAPSACK_RATIOORDER_H

#include <cstddef>

#include "Types.h"

// An item that needs the table, beside its weight and price: ordering and
// reading them then walks memory in order instead of jumping to each item.
struct OpenItem
{
  Int iWeight;
  Int iPrice;
  Int iIndex;
};

// Fills pcOrder with the iRowItems items that need the table (isRowItem),
// best price per weight first, compared by exact cross-multiplication, and
// equal ratios in item order. False when its working memory cannot be had
// (ruiMissingBytes: the size it asked for).
bool orderByRatio(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                  Int iRowItems, OpenItem* pcOrder, size_t& ruiMissingBytes);

#endif
