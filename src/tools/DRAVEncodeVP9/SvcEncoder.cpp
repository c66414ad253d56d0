/*
 * Drives libvpx so that one input picture yields one superframe holding every spatial layer. After
 * create, init must succeed before encode is called, with frame 0 first; destroy ends the object
 * whether or not init succeeded. Each encode plans the references, codes the picture, splits the
 * packet into layers and then asks the encoder which references it used. The slot tracker carries
 * that knowledge from one frame to the next, so frames must come in order.
 */
#include "SvcEncoder.h"

#include <cstring>

#include "AnalyserLibrary.h"
#include "Superframe.h"

SvcEncoder::SvcEncoder() : m_bOpen(false), m_uiLayers(0), m_uiWidth(0), m_uiHeight(0)
{
  memset(&m_cCodec, 0, sizeof(m_cCodec));
}

ErrVal SvcEncoder::create(SvcEncoder*& rpcEncoder)
{
  rpcEncoder = new SvcEncoder;
  return Err::m_nOK;
}

ErrVal SvcEncoder::destroy()
{
  // The codec context is released only if init got as far as opening it.
  if (m_bOpen)
  {
    vpx_codec_destroy(&m_cCodec);
  }
  delete this;
  return Err::m_nOK;
}

// Reports a failed libvpx step and returns the error, so that callers can return its result
// directly. The library's own text is read only from an open context; before that the line just
// says "failed". The detail may be null even then, and is left out with its colon.
ErrVal SvcEncoder::xFail(const char* pcWhat)
{
  const char* pcDetail = m_bOpen ? vpx_codec_error_detail(&m_cCodec) : nullptr;
  reportDetail("libvpx: %s: %s%s%s", pcWhat, m_bOpen ? vpx_codec_error(&m_cCodec) : "failed",
               pcDetail != nullptr ? ": " : "", pcDetail != nullptr ? pcDetail : "");
  return Err::m_nERR;
}

ErrVal SvcEncoder::init(const EncodeOptions& rcOptions, UInt uiRateNum, UInt uiRateDen)
{
  m_uiLayers = rcOptions.m_uiLayers;
  m_uiWidth = rcOptions.m_uiWidth;
  m_uiHeight = rcOptions.m_uiHeight;

  // The configuration, in one block. Fixed quantizers: the bits are what the
  // pictures cost, not what a rate control allowed them.
  vpx_codec_enc_cfg_t cConfig;
  if (vpx_codec_enc_config_default(vpx_codec_vp9_cx(), &cConfig, 0) != VPX_CODEC_OK)
  {
    return xFail("no default configuration of the VP9 encoder");
  }
  cConfig.g_w = m_uiWidth;
  cConfig.g_h = m_uiHeight;
  // The time base is the inverse of the picture rate: 30/1 pictures per second gives 1/30 second.
  // A frame number then serves directly as a time stamp, with a duration of 1.
  cConfig.g_timebase.num = static_cast<int>(uiRateDen);
  cConfig.g_timebase.den = static_cast<int>(uiRateNum);
  cConfig.g_threads = 1;       // one thread: the same command gives the same stream
  cConfig.g_lag_in_frames = 0; // pictures come out in input order
  cConfig.g_pass = VPX_RC_ONE_PASS;
  // Without it a layer decoded on its own misreads its pictures: every layer
  // shares the probability contexts, and a base layer decoded alone would
  // take the motion vectors of its own previous picture, which the encoder,
  // after the top layer, did not.
  cConfig.g_error_resilient = rcOptions.m_bErrorResilient ? VPX_ERROR_RESILIENT_DEFAULT : 0;
  cConfig.rc_end_usage = VPX_Q;
  cConfig.rc_dropframe_thresh = 0;
  // The full range here leaves room for the quantizer of each layer, which is pinned further down.
  cConfig.rc_min_quantizer = 0;
  cConfig.rc_max_quantizer = MAX_QUANTIZER;
  cConfig.rc_target_bitrate = 1000 * m_uiLayers; // required, unused at a fixed quantizer
  cConfig.kf_mode = VPX_KF_DISABLED;             // the first picture is the only key picture
  cConfig.ss_number_layers = m_uiLayers;
  cConfig.ts_number_layers = 1;
  cConfig.temporal_layering_mode = VP9E_TEMPORAL_LAYERING_MODE_BYPASS;
  for (UInt uiLayer = 0; uiLayer < m_uiLayers; uiLayer++)
  {
    // Equal shares that add up to the total bitrate set above.
    cConfig.layer_target_bitrate[uiLayer] = 1000;
    cConfig.ss_target_bitrate[uiLayer] = 1000;
  }
  if (vpx_codec_enc_init(&m_cCodec, vpx_codec_vp9_cx(), &cConfig, 0) != VPX_CODEC_OK)
  {
    return xFail("cannot start the VP9 encoder");
  }
  // Set only now, so that a failed start is neither destroyed nor asked for its error text.
  m_bOpen = true;

  vpx_svc_extra_cfg_t cLayers;
  memset(&cLayers, 0, sizeof(cLayers));
  for (UInt uiLayer = 0; uiLayer < m_uiLayers; uiLayer++)
  {
    // An equal minimum and maximum leave the rate control no choice, which is what fixes the
    // layer's quantizer.
    cLayers.min_quantizers[uiLayer] = static_cast<int>(rcOptions.m_auiQuantizer[uiLayer]);
    cLayers.max_quantizers[uiLayer] = static_cast<int>(rcOptions.m_auiQuantizer[uiLayer]);
    cLayers.scaling_factor_num[uiLayer] = 1;
    // Each layer has half the width and height of the one above: three layers get 1/4, 1/2 and
    // 1/1, so a 1280x720 top layer sits on 640x360 and 320x180.
    cLayers.scaling_factor_den[uiLayer] = 1 << (m_uiLayers - 1 - uiLayer);
    cLayers.speed_per_layer[uiLayer] = static_cast<int>(rcOptions.m_uiSpeed);
  }
  cLayers.temporal_layering_mode = VP9E_TEMPORAL_LAYERING_MODE_BYPASS;
  // Adaptive quantization is turned off because it would vary the quantizer within a picture, and
  // denoising because it would alter the input.
  if (vpx_codec_control(&m_cCodec, VP9E_SET_SVC, 1) != VPX_CODEC_OK ||
      vpx_codec_control(&m_cCodec, VP9E_SET_SVC_PARAMETERS, &cLayers) != VPX_CODEC_OK ||
      vpx_codec_control(&m_cCodec, VP8E_SET_CPUUSED, static_cast<int>(rcOptions.m_uiSpeed)) != VPX_CODEC_OK ||
      vpx_codec_control(&m_cCodec, VP9E_SET_AQ_MODE, 0u) != VPX_CODEC_OK ||
      vpx_codec_control(&m_cCodec, VP9E_SET_NOISE_SENSITIVITY, 0u) != VPX_CODEC_OK ||
      vpx_codec_control(&m_cCodec, VP9E_SET_TILE_COLUMNS, 0) != VPX_CODEC_OK ||
      vpx_codec_control(&m_cCodec, VP9E_SET_ROW_MT, 0u) != VPX_CODEC_OK ||
      // Allowed everywhere: each picture's references decide.
      vpx_codec_control(&m_cCodec, VP9E_SET_SVC_INTER_LAYER_PRED, 0u) != VPX_CODEC_OK)
  {
    return xFail("cannot set up the spatial layers");
  }
  return Err::m_nOK;
}

ErrVal SvcEncoder::encode(unsigned char* pucFrame, UInt uiFrame, const bool* abPredict,
                          CodedSuperframe& rcCoded)
{
  vpx_image_t cImage;
  // Wraps the caller's buffer without copying it. The alignment of 1 means rows without padding,
  // so the planes must be packed tightly.
  if (vpx_img_wrap(&cImage, VPX_IMG_FMT_I420, m_uiWidth, m_uiHeight, 1, pucFrame) == nullptr)
  {
    return xFail("cannot wrap the input picture");
  }
  vpx_svc_layer_id_t cLayerId;
  // Zero starts the superframe at the base spatial layer, in the single temporal layer.
  memset(&cLayerId, 0, sizeof(cLayerId));
  vpx_svc_ref_frame_config_t cPlan;
  // In bypass mode the encoder picks no reference pattern itself, so a plan is handed over before
  // every picture. Frame 0 is planned as the key superframe.
  planReferences(m_uiLayers, uiFrame == 0, abPredict, cPlan);
  if (vpx_codec_control(&m_cCodec, VP9E_SET_SVC_LAYER_ID, &cLayerId) != VPX_CODEC_OK ||
      vpx_codec_control(&m_cCodec, VP9E_SET_SVC_REF_FRAME_CONFIG, &cPlan) != VPX_CODEC_OK)
  {
    return xFail("cannot set the references of a superframe");
  }
  if (vpx_codec_encode(&m_cCodec, &cImage, uiFrame, 1, 0, VPX_DL_REALTIME) != VPX_CODEC_OK)
  {
    return xFail("cannot encode");
  }
  // Cleared first, so that entries above the top layer in use read as zero and false.
  rcCoded = CodedSuperframe();
  vpx_codec_iter_t          pIter = nullptr;
  const vpx_codec_cx_pkt_t* pcPacket = nullptr;
  UInt                      uiPackets = 0;
  // The packets are drained to the end, and exactly one must hold a frame: a second one is an
  // error, and so is none.
  while ((pcPacket = vpx_codec_get_cx_data(&m_cCodec, &pIter)) != nullptr)
  {
    if (pcPacket->kind == VPX_CODEC_CX_FRAME_PKT)
    {
      uiPackets++;
      if (uiPackets > 1 || xTakePacket(*pcPacket, uiFrame, rcCoded) != Err::m_nOK)
      {
        reportDetail("libvpx: frame %u: not one superframe of %u layers", uiFrame, m_uiLayers);
        return Err::m_nERR;
      }
    }
  }
  if (uiPackets == 0)
  {
    reportDetail("libvpx: frame %u: the encoder gave no picture (dropped)", uiFrame);
    return Err::m_nERR;
  }
  return Err::m_nOK;
}

ErrVal SvcEncoder::xTakePacket(const vpx_codec_cx_pkt_t& rcPacket, UInt uiFrame,
                               CodedSuperframe& rcCoded)
{
  rcCoded.m_pucData = static_cast<const unsigned char*>(rcPacket.data.frame.buf);
  rcCoded.m_uiBytes = rcPacket.data.frame.sz;
  Superframe cSuperframe;
  // The number of frames must equal the number of layers. With a single layer, a packet without an
  // index passes as one frame.
  if (!readSuperframe(rcCoded.m_pucData, rcCoded.m_uiBytes, cSuperframe) ||
      cSuperframe.m_auiFrameBytes.size() != m_uiLayers)
  {
    return Err::m_nERR;
  }
  rcCoded.m_uiIndexBytes = cSuperframe.m_uiIndexBytes;
  // What the encoder used, which may differ from what it was asked.
  vpx_svc_ref_frame_config_t cUsed;
  memset(&cUsed, 0, sizeof(cUsed));
  if (vpx_codec_control(&m_cCodec, VP9E_GET_SVC_REF_FRAME_CONFIG, &cUsed) != VPX_CODEC_OK)
  {
    return xFail("cannot report the references used");
  }
  // Taken from the packet rather than from the frame number, so the tracker follows what was
  // really coded.
  const bool bKey = (rcPacket.data.frame.flags & VPX_FRAME_IS_KEY) != 0;
  // From the base layer up, because takeLayer recognizes inter-layer prediction by the lower
  // layer's picture of the same frame, which must already be recorded in its slot.
  for (UInt uiLayer = 0; uiLayer < m_uiLayers; uiLayer++)
  {
    // A layer the encoder skipped fails the whole superframe; encode then writes the detail line.
    if (rcPacket.data.frame.spatial_layer_encoded[uiLayer] == 0)
    {
      return Err::m_nERR;
    }
    rcCoded.m_auiLayerBytes[uiLayer] = cSuperframe.m_auiFrameBytes[uiLayer];
    rcCoded.m_abPredicted[uiLayer] = m_cSlots.takeLayer(cUsed, uiLayer, uiFrame, bKey);
  }
  return Err::m_nOK;
}
