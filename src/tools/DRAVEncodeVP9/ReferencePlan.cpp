/*
 * Plans which buffer slots each layer of a superframe reads and writes, and keeps a record of what
 * those slots hold. The plan goes to the encoder before a picture is coded; the tracker is fed
 * afterwards with the configuration the encoder reports, layer by layer from the base up.
 */
#include "ReferencePlan.h"

#include <cstring>

void planReferences(UInt uiLayers, bool bKey, const bool* abPredict,
                    vpx_svc_ref_frame_config_t& rcConfig)
{
  memset(&rcConfig, 0, sizeof(rcConfig));
  for (UInt uiLayer = 0; uiLayer < uiLayers; uiLayer++)
  {
    const int iSlot = static_cast<int>(uiLayer);
    rcConfig.lst_fb_idx[uiLayer] = iSlot;
    // With three layers, layer 2 gets last slot 2, golden slot 1 and update mask 4. The base layer
    // has no slot below, so it names its own to keep the index valid.
    rcConfig.gld_fb_idx[uiLayer] = uiLayer > 0 ? iSlot - 1 : iSlot;
    rcConfig.alt_fb_idx[uiLayer] = iSlot;
    rcConfig.reference_last[uiLayer] = bKey ? 0 : 1;
    rcConfig.reference_golden[uiLayer] = uiLayer > 0 && abPredict[uiLayer] ? 1 : 0;
    rcConfig.reference_alt_ref[uiLayer] = 0;
    rcConfig.update_buffer_slot[uiLayer] = 1 << iSlot;
  }
}

SlotTracker::SlotTracker()
{
  for (Held& rcHeld : m_acSlot)
  {
    rcHeld = Held{-1, 0};
  }
}

bool SlotTracker::takeLayer(const vpx_svc_ref_frame_config_t& rcUsed, UInt uiLayer, UInt uiFrame,
                            bool bKey)
{
  const int aiUsed[3] = {rcUsed.reference_last[uiLayer], rcUsed.reference_golden[uiLayer],
                         rcUsed.reference_alt_ref[uiLayer]};
  const int aiSlot[3] = {rcUsed.lst_fb_idx[uiLayer], rcUsed.gld_fb_idx[uiLayer],
                         rcUsed.alt_fb_idx[uiLayer]};
  bool      bFromBelow = false;
  for (int i = 0; i < 3; i++)
  {
    if (aiUsed[i] != 0 && aiSlot[i] >= 0 && aiSlot[i] < static_cast<int>(REFERENCE_SLOTS))
    {
      const Held& rcHeld = m_acSlot[aiSlot[i]];
      // The frame number must match too: in frame 5, layer 1 finds {0, 5} in slot 0, which counts,
      // and {1, 4} in slot 1, which does not.
      bFromBelow = bFromBelow || (rcHeld.m_iLayer >= 0 && rcHeld.m_iLayer < static_cast<Int>(uiLayer) &&
                                  rcHeld.m_uiFrame == uiFrame);
    }
  }
  // Updated only after the references were looked up, since a layer reads its slot's old picture
  // before replacing it.
  for (UInt uiSlot = 0; uiSlot < REFERENCE_SLOTS; uiSlot++)
  {
    if ((bKey && uiLayer == 0) || (rcUsed.update_buffer_slot[uiLayer] & (1 << uiSlot)) != 0)
    {
      m_acSlot[uiSlot] = Held{static_cast<Int>(uiLayer), uiFrame};
    }
  }
  return bFromBelow;
}
