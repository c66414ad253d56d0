#ifndef DRAV_KNAPSACK_PAIRGROUPS_H
#define DRAV_KNAPSACK_PAIRGROUPS_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Types.h"
#include "WorkArray.h"

// The items of one (weight, price) pair: a group of identical items.
struct PairGroup
{
  Int iWeight;
  Int iPrice;
  Int iCount; ///< copies counted so far
};

// A table from (weight, price) to a group number, the groups numbered in the
// order their first copy is added; it holds at most a fixed count of groups,
// so that its memory stays small however many distinct items there are:
// 4-byte slots, two per group it may hold rounded up to a power of two,
// then 12 bytes per group.
class PairGroups
{
public:
  // Room for iMaxGroups groups; false when the memory cannot be had
  // (ruiMissingBytes: the size asked for).
  bool init(Int iMaxGroups, size_t& ruiMissingBytes);

  // The group of the pair, counting one more copy in it; -1, and nothing
  // counted, when it would be a group past the most.
  Int add(Int iWeight, Int iPrice);

  Int              groups() const { return m_iGroups; }
  PairGroup&       group(Int iGroup) { return m_acGroup[iGroup]; }
  const PairGroup& group(Int iGroup) const { return m_acGroup[iGroup]; }

protected:
  size_t xSlot(Int iWeight,
               Int iPrice) const; ///< the slot of the pair, or the empty one it would take

  WorkArray<Int>       m_aiSlot;  ///< per slot, its group number + 1; 0 where empty
  WorkArray<PairGroup> m_acGroup; ///< per group number
  size_t               m_uiSlotMask = 0;
  Int                  m_iGroups = 0;
  Int                  m_iMaxGroups = 0;
};

#endif
