#ifndef DRAV_ENCODEVP9_SVCENCODER_H
#define DRAV_ENCODEVP9_SVCENCODER_H

#include <vector>
#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include "Err.h"
#include "Options.h"
#include "ReferencePlan.h"

// One superframe as coded: its bytes, each layer's share of them, and
// whether each layer's picture predicted from the layer below.
struct CodedSuperframe
{
  const unsigned char* m_pucData = nullptr; ///< valid until the next encode
  size_t               m_uiBytes = 0;
  size_t               m_auiLayerBytes[MAX_LAYERS] = {};
  size_t               m_uiIndexBytes = 0;
  bool                 m_abPredicted[MAX_LAYERS] = {}; ///< as the encoder reports it used
};

// libvpx's VP9 encoder set up for spatial layers with a fixed quantizer
// each, one thread, no frame dropping, one key picture at the start, and
// every reference chosen per picture (ReferencePlan.h).
class SvcEncoder
{
protected:
  // ----- construction: objects come only from create and end in destroy
  SvcEncoder();
  ~SvcEncoder() {}

public:
  // ----- construction and lifetime
  static ErrVal create(SvcEncoder*& rpcEncoder);
  /// uiRateNum / uiRateDen pictures per second; a detail line gives libvpx's reason on failure.
  ErrVal init(const EncodeOptions& rcOptions, UInt uiRateNum, UInt uiRateDen);
  ErrVal destroy(); ///< releases the encoder, deletes the object

  // ----- encoding
  /// The frame's picture (1.5 x width x height bytes, planar 4:2:0) with abPredict[L] telling
  /// whether layer L (1 to K-1) predicts from the layer below. Fails when a layer is missing.
  ErrVal encode(unsigned char* pucFrame, UInt uiFrame, const bool* abPredict,
                CodedSuperframe& rcCoded);

protected:
  ErrVal xFail(const char* pcWhat);
  ErrVal xTakePacket(const vpx_codec_cx_pkt_t& rcPacket, UInt uiFrame, CodedSuperframe& rcCoded);

protected:
  vpx_codec_ctx_t m_cCodec;
  bool            m_bOpen;
  UInt            m_uiLayers;
  UInt            m_uiWidth;
  UInt            m_uiHeight;
  SlotTracker     m_cSlots;
};

#endif
