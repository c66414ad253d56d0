#include "DRAVAnalyser.h"

#include <new>

#include "Checks.h"
#include "Diagnostics.h"
#include "findings/Findings.h"

DRAVAnalyser::DRAVAnalyser()
    : m_pcDRAVParameters(nullptr), m_aaaiFrameBits(nullptr), m_aaiDRAVDecision(nullptr),
      m_aiTotalBits(nullptr)
{
}

ErrVal DRAVAnalyser::create(DRAVAnalyser*& rpcDRAVAnalyser)
{
  rpcDRAVAnalyser = new (std::nothrow) DRAVAnalyser;
  if (rpcDRAVAnalyser == nullptr)
  {
    reportOutOfMemory("the analyser", sizeof(DRAVAnalyser));
  }
  CHECK_TRUE(rpcDRAVAnalyser != nullptr);
  return Err::m_nOK;
}

ErrVal DRAVAnalyser::init(DRAVParameters* pcDRAVParameters)
{
  const ErrVal nLoaded = m_cFault.tell(load(pcDRAVParameters));
  // A bit count file that cannot be opened ends the run in both builds.
  if (m_cFault.m_eCause == CAUSE_INPUT_NOT_OPENED)
  {
    return nLoaded;
  }
  CHECK_OK(nLoaded);
  // Before any layer is decided: what the files hold against the pictures,
  // and the lists the run would fail to write at its end.
  reportWarnings(findFileLengths(*pcDRAVParameters, *this));
  reportWarnings(findUnwritableLists(*pcDRAVParameters));
  return Err::m_nOK;
}

ErrVal DRAVAnalyser::load(DRAVParameters* pcDRAVParameters)
{
  CHECK_TRUE(pcDRAVParameters != nullptr);
  m_pcDRAVParameters = pcDRAVParameters;
  CHECK_OK(xInitData());
  return xReadData();
}

ErrVal DRAVAnalyser::destroy()
{
  CHECK_OK(xUninitData());
  delete this;
  return Err::m_nOK;
}

ErrVal DRAVAnalyser::go()
{
  CHECK_TRUE(m_pcDRAVParameters != nullptr);
  // Deciding a layer reads the entries the layer below carried forward, so
  // the layers go strictly upwards.
  for (UInt uiLayer = 1; uiLayer < m_pcDRAVParameters->getLayerNum(); uiLayer++)
  {
    CHECK_OK(xProcessLayer(uiLayer));
    const ErrVal nDumped = xDumpLayer(uiLayer);
    // A list that cannot be written ends the run in both builds.
    if (m_cFault.m_eCause == CAUSE_LIST_NOT_WRITTEN)
    {
      return nDumped;
    }
    CHECK_OK(nDumped);
  }
  return Err::m_nOK;
}

UInt DRAVAnalyser::xFrameStep(int iLayer)
{
  const UInt uiStep =
      m_pcDRAVParameters->getInFps() / m_pcDRAVParameters->getLayerParameter(iLayer)->m_uiFps;
  // The checks of the settings make every rate divide the input rate.
  ASSERT_TRUE(uiStep >= 1);
  return uiStep;
}

UInt DRAVAnalyser::xSharedFrames(int iLayer)
{
  const UInt uiLowStep = xFrameStep(iLayer - 1);
  const UInt uiFrameNum = m_pcDRAVParameters->getFrameNum();
  return uiFrameNum / uiLowStep + (uiFrameNum % uiLowStep != 0 ? 1 : 0);
}
