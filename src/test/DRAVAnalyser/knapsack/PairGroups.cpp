// Open addressing with linear probing, in a table at most half full.
#include "PairGroups.h"

#include <algorithm>

#include "WorkArray.h"

bool PairGroups::init(Int iMaxGroups, size_t& ruiMissingBytes)
{
  // With 5 groups at most, the loop stops at 16 slots. Since groups fill at most half of them, a
  // probe for an absent pair always meets an empty slot.
  size_t uiSlots = 2;
  while (uiSlots < 2 * static_cast<size_t>(iMaxGroups))
  {
    uiSlots *= 2;
  }
  m_aiSlot = allocateWorkArray<Int>(uiSlots, ruiMissingBytes);
  // One entry more keeps the size above 0 when iMaxGroups is 0, as for orderByRatio with 7 row
  // items (7 / 8).
  m_acGroup = allocateWorkArray<PairGroup>(static_cast<size_t>(iMaxGroups) + 1, ruiMissingBytes);
  if (!m_aiSlot || !m_acGroup)
  {
    return false;
  }
  std::fill(m_aiSlot.get(), m_aiSlot.get() + uiSlots, 0);
  m_uiSlotMask = uiSlots - 1;
  m_iGroups = 0;
  m_iMaxGroups = iMaxGroups;
  return true;
}

size_t PairGroups::xSlot(Int iWeight, Int iPrice) const
{
  const uint64_t uiKey =
      (static_cast<uint64_t>(static_cast<UInt>(iWeight)) << 32) | static_cast<UInt>(iPrice);
  // The product's low bits depend on the price alone; the shift brings down bits that the weight
  // changes too.
  size_t uiSlot = static_cast<size_t>((uiKey * 0x9E3779B97F4A7C15ull) >> 32) & m_uiSlotMask;
  while (m_aiSlot[uiSlot] != 0)
  {
    const PairGroup& rcGroup = m_acGroup[m_aiSlot[uiSlot] - 1];
    if (rcGroup.iWeight == iWeight && rcGroup.iPrice == iPrice)
    {
      break;
    }
    uiSlot = (uiSlot + 1) & m_uiSlotMask;
  }
  return uiSlot;
}

Int PairGroups::add(Int iWeight, Int iPrice)
{
  const size_t uiSlot = xSlot(iWeight, iPrice);
  if (m_aiSlot[uiSlot] == 0)
  {
    // Reached only for a new pair: copies of known pairs still count when the table is full.
    if (m_iGroups == m_iMaxGroups)
    {
      return -1;
    }
    m_acGroup[m_iGroups] = {iWeight, iPrice, 0};
    m_aiSlot[uiSlot] = ++m_iGroups;
  }
  PairGroup& rcGroup = m_acGroup[m_aiSlot[uiSlot] - 1];
  rcGroup.iCount++;
  return m_aiSlot[uiSlot] - 1;
}
