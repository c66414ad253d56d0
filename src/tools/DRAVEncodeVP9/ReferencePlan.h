#ifndef DRAV_ENCODEVP9_REFERENCEPLAN_H
#define DRAV_ENCODEVP9_REFERENCEPLAN_H

#include <vpx/vp8cx.h>

#include "Types.h"

// The references of every layer of a superframe, set explicitly (libvpx's
// bypass layering mode), the same way in every mode. VP9 has 8 buffer
// slots; layer L keeps its latest picture in slot L and writes no other:
//   - its last reference is slot L, its own picture of the frame before
//     (not at the key superframe: there the base layer's key picture fills
//     every slot, so slot L would be inter-layer prediction in disguise);
//   - its golden reference is slot L-1, the picture that layer L-1 has just
//     coded in the same superframe: inter-layer prediction, on or off per
//     picture; the base layer has none;
//   - its alternate reference is not used.
// A picture of an enhancement layer that drops inter-layer prediction at
// the key superframe has no reference at all and is coded intra.
const UInt REFERENCE_SLOTS = 8;

// abPredict[L] for L = 1 .. uiLayers-1: whether layer L predicts from layer L-1.
void planReferences(UInt uiLayers, bool bKey, const bool* abPredict,
                    vpx_svc_ref_frame_config_t& rcConfig);

// Which picture each slot holds, from the configuration the encoder
// reports it used, so that what is written down is what the stream does,
// not what was asked.
class SlotTracker
{
public:
  SlotTracker();
  /// Layer uiLayer of frame uiFrame, as coded: true when one of its references holds a
  /// picture of a lower layer of the same frame. Then its slots hold it; a key picture of
  /// the base layer fills them all.
  bool takeLayer(const vpx_svc_ref_frame_config_t& rcUsed, UInt uiLayer, UInt uiFrame, bool bKey);

protected:
  struct Held
  {
    Int  m_iLayer; ///< -1: nothing yet
    UInt m_uiFrame;
  };
  Held m_acSlot[REFERENCE_SLOTS];
};

#endif
