// DRAVEncodeVP9: a clip coded as VP9 spatial layers through libvpx, with
// inter-layer prediction on, off, or per picture from DRAVAnalyser's
// decision lists; the bits of every layer's pictures, and the prediction the
// encoder used, written down for the analyser. Status 0 when every output is
// written, 1 on any fault, after a detail line on standard error; a run that
// fails leaves no output behind.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CodedLayers.h"
#include "AnalyserLibrary.h"
#include "InputClip.h"
#include "IvfWriter.h"
#include "Options.h"
#include "OutputFiles.h"
#include "SvcEncoder.h"

namespace
{
// [layer][frame]: whether the picture predicts from the layer below.
typedef std::vector<std::vector<bool>> PredictionPlan;

// A list's frame indices must be frames of this encode; they drop prediction.
ErrVal readList(const ListOption& rcList, UInt uiFrames, std::vector<bool>& rabPredict)
{
  std::vector<UInt> auiDropped;
  if (!readDecisionList(rcList.m_strFile, auiDropped))
  {
    return Err::m_nERR;
  }
  // Values are checked in list order, so entries before a bad one have already cleared their flags
  // in the plan. run() stops on the error, and a half-applied plan is not encoded. With 100
  // frames, 99 is the last index taken.
  for (size_t ui = 0; ui < auiDropped.size(); ui++)
  {
    if (auiDropped[ui] >= uiFrames)
    {
      reportDetail("decision list %s, value %zu: frame index %u is not one of the %u frames encoded (0 to %u)",
                   quotedText(rcList.m_strFile).c_str(), ui + 1, auiDropped[ui], uiFrames, uiFrames - 1);
      return Err::m_nERR;
    }
    rabPredict[auiDropped[ui]] = false;
  }
  return Err::m_nOK;
}

// Fills the plan with one default, true for on and lists and false for off, then lets each list
// clear its own frames. Under lists, a layer without a list therefore predicts in every picture.
// The base layer's row gets the default too, but encodeClip reads the plan from layer 1 up.
ErrVal planPrediction(const EncodeOptions& rcOptions, PredictionPlan& rcPlan)
{
  rcPlan.assign(rcOptions.m_uiLayers, std::vector<bool>(rcOptions.m_uiFrames, rcOptions.m_eIlp != ILP_OFF));
  for (const ListOption& rcList : rcOptions.m_acLists)
  {
    // The layer is a valid row here because checkTogether refuses lists for layers the encode does
    // not have.
    if (readList(rcList, rcOptions.m_uiFrames, rcPlan[rcList.m_uiLayer]) != Err::m_nOK)
    {
      return Err::m_nERR;
    }
  }
  return Err::m_nOK;
}

// The size and rate from the command line and, for Y4M, from its header.
ErrVal settleClip(EncodeOptions& rcOptions, InputClip& rcClip, UInt& ruiRateNum, UInt& ruiRateDen)
{
  const std::string strInput = "input " + quotedText(rcOptions.m_strInput);
  if (rcClip.isY4M())
  {
    if (rcOptions.m_bSizeGiven &&
        (rcOptions.m_uiWidth != rcClip.getWidth() || rcOptions.m_uiHeight != rcClip.getHeight()))
    {
      reportDetail("%s: its Y4M header gives %ux%u, --size %ux%u", strInput.c_str(),
                   rcClip.getWidth(), rcClip.getHeight(), rcOptions.m_uiWidth, rcOptions.m_uiHeight);
      return Err::m_nERR;
    }
    rcOptions.m_uiWidth = rcClip.getWidth();
    rcOptions.m_uiHeight = rcClip.getHeight();
  }
  else if (!rcOptions.m_bSizeGiven)
  {
    reportDetail("%s is raw YUV: --size WxH gives its picture size", strInput.c_str());
    return Err::m_nERR;
  }
  // readSize already holds --size to this limit, but a Y4M header can state sides of up to nine
  // digits.
  if (rcOptions.m_uiWidth > 16384 || rcOptions.m_uiHeight > 16384)
  {
    reportDetail("%s: size %ux%u is larger than 16384x16384", strInput.c_str(),
                 rcOptions.m_uiWidth, rcOptions.m_uiHeight);
    return Err::m_nERR;
  }
  if (!checkLayerSizes(rcOptions, strInput))
  {
    return Err::m_nERR;
  }
  // readFrame takes its byte count from this size, so a raw clip must be given it before the first
  // read.
  rcClip.setSize(rcOptions.m_uiWidth, rcOptions.m_uiHeight);
  // --rate wins, then the Y4M F tag, then 30. A tag of F30000:1001 is passed on as 30000 over
  // 1001, while --rate 25 becomes 25 over 1.
  ruiRateNum = rcOptions.m_uiRate != 0 ? rcOptions.m_uiRate : 30;
  ruiRateDen = 1;
  if (rcOptions.m_uiRate == 0 && rcClip.getRateNum() != 0)
  {
    ruiRateNum = rcClip.getRateNum();
    ruiRateDen = rcClip.getRateDen();
  }
  return Err::m_nOK;
}

// The order is a contract with run(), which picks the files by number: 0 is the stream, 1 to K are
// the bit counts and K+1 is the prediction. Two layers and the prefix "a" give a.ivf, a_l0.txt,
// a_l1.txt and a_ilp.txt.
std::vector<std::string> outputNames(const EncodeOptions& rcOptions)
{
  std::vector<std::string> astrNames{rcOptions.m_strOutput + ".ivf"};
  for (UInt uiLayer = 0; uiLayer < rcOptions.m_uiLayers; uiLayer++)
  {
    astrNames.push_back(rcOptions.m_strOutput + "_l" + std::to_string(uiLayer) + ".txt");
  }
  astrNames.push_back(rcOptions.m_strOutput + "_ilp.txt");
  return astrNames;
}

// Every frame through the encoder, the stream into the first output.
ErrVal encodeClip(const EncodeOptions& rcOptions, const PredictionPlan& rcPlan, InputClip& rcClip,
                  SvcEncoder& rcEncoder, FILE* pStream, CodedLayers& rcLayers)
{
  // One 4:2:0 frame, reused for every picture: 640x360 takes 345600 bytes. checkLayerSizes has
  // made sure that both sides are even, so the division by 2 loses nothing.
  std::vector<unsigned char> aucFrame(static_cast<size_t>(rcOptions.m_uiWidth) *
                                      rcOptions.m_uiHeight * 3 / 2);
  for (UInt uiFrame = 0; uiFrame < rcOptions.m_uiFrames; uiFrame++)
  {
    if (rcClip.readFrame(aucFrame.data(), uiFrame, rcOptions.m_uiFrames) != Err::m_nOK)
    {
      return Err::m_nERR;
    }
    bool abPredict[MAX_LAYERS] = {};
    for (UInt uiLayer = 1; uiLayer < rcOptions.m_uiLayers; uiLayer++)
    {
      abPredict[uiLayer] = rcPlan[uiLayer][uiFrame];
    }
    CodedSuperframe cCoded;
    if (rcEncoder.encode(aucFrame.data(), uiFrame, abPredict, cCoded) != Err::m_nOK)
    {
      return Err::m_nERR;
    }
    if (!rcLayers.add(cCoded))
    {
      reportDetail("frame %u: a picture of more than 2^31 bits", uiFrame);
      return Err::m_nERR;
    }
    // A mismatch only warns: rcLayers has recorded what the encoder did, not what it was asked, so
    // the prediction file still describes the stream.
    for (UInt uiLayer = 1; uiLayer < rcOptions.m_uiLayers; uiLayer++)
    {
      if (cCoded.m_abPredicted[uiLayer] != abPredict[uiLayer])
      {
        reportDetail("warning: frame %u of layer %u: asked to predict %s the layer below, the encoder did %s",
                     uiFrame, uiLayer, abPredict[uiLayer] ? "from" : "not from",
                     abPredict[uiLayer] ? "not" : "all the same");
      }
    }
    // The frame index serves as the time stamp, which fits the header's time base of one tick per
    // picture.
    writeIvfFrame(pStream, cCoded.m_pucData, cCoded.m_uiBytes, uiFrame);
  }
  return Err::m_nOK;
}

// Each step runs only while nResult is still good, and after the plan is made control falls
// through to the three destroy calls whatever happened. The plan comes first as it needs nothing
// but the options. The outputs are set up after the clip and the encoder have accepted the job, so
// a fault in those never gets as far as the output files.
ErrVal run(EncodeOptions& rcOptions)
{
  PredictionPlan cPlan;
  if (planPrediction(rcOptions, cPlan) != Err::m_nOK)
  {
    return Err::m_nERR;
  }
  InputClip*   pcClip = nullptr;
  SvcEncoder*  pcEncoder = nullptr;
  OutputFiles* pcOutputs = nullptr;
  UInt         uiRateNum = 0;
  UInt         uiRateDen = 0;
  CodedLayers  cLayers(rcOptions.m_uiLayers);
  InputClip::create(pcClip);
  SvcEncoder::create(pcEncoder);
  OutputFiles::create(pcOutputs);
  ErrVal nResult = pcClip->init(rcOptions.m_strInput);
  if (nResult == Err::m_nOK)
  {
    nResult = settleClip(rcOptions, *pcClip, uiRateNum, uiRateDen);
  }
  if (nResult == Err::m_nOK)
  {
    nResult = pcEncoder->init(rcOptions, uiRateNum, uiRateDen);
  }
  if (nResult == Err::m_nOK)
  {
    nResult = pcOutputs->init(outputNames(rcOptions));
  }
  if (nResult == Err::m_nOK)
  {
    // The frame count can go into the header up front because encodeClip fails when the clip holds
    // fewer frames.
    writeIvfHeader(pcOutputs->getFile(0), rcOptions.m_uiWidth, rcOptions.m_uiHeight, uiRateNum,
                   uiRateDen, rcOptions.m_uiFrames);
    nResult = encodeClip(rcOptions, cPlan, *pcClip, *pcEncoder, pcOutputs->getFile(0), cLayers);
  }
  if (nResult == Err::m_nOK)
  {
    for (UInt uiLayer = 0; uiLayer < rcOptions.m_uiLayers; uiLayer++)
    {
      cLayers.writeBitCounts(pcOutputs->getFile(1 + uiLayer), uiLayer);
    }
    cLayers.writePrediction(pcOutputs->getFile(1 + rcOptions.m_uiLayers));
    nResult = pcOutputs->commit();
  }
  if (nResult == Err::m_nOK)
  {
    // Printed after commit, so a summary appears only for a run whose outputs went through.
    cLayers.printSummary(stdout, rcOptions);
  }
  pcOutputs->destroy();
  pcEncoder->destroy();
  pcClip->destroy();
  return nResult;
}
} // namespace

int main(int argc, char** argv)
{
  setProgramName("DRAVEncodeVP9");
  EncodeOptions       cOptions;
  const OptionsResult eOptions = readOptions(argc, argv, cOptions);
  if (eOptions != OPTIONS_RUN)
  {
    return eOptions == OPTIONS_REFUSED ? 1 : 0;
  }
  if (run(cOptions) != Err::m_nOK)
  {
    return 1;
  }
  // A summary that never reached standard output is a fault too.
  if (fflush(stdout) != 0 || ferror(stdout))
  {
    reportDetail("cannot write the summary: %s", strerror(errno));
    return 1;
  }
  return 0;
}
