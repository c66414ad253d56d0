#include "DRAVAnalyser.h"

#include <new>

DRAVAnalyser::DRAVAnalyser()
    : m_pcDRAVParameters(nullptr), m_aaaiFrameBits(nullptr), m_aaiDRAVDecision(nullptr),
      m_aiTotalBits(nullptr)
{
}

ErrVal DRAVAnalyser::create(DRAVAnalyser*& rpcDRAVAnalyser)
{
  rpcDRAVAnalyser = new (std::nothrow) DRAVAnalyser;
  CHECK_TRUE(rpcDRAVAnalyser != nullptr);
  return Err::m_nOK;
}

ErrVal DRAVAnalyser::init(DRAVParameters* pcDRAVParameters)
{
  CHECK_TRUE(pcDRAVParameters != nullptr);
  m_pcDRAVParameters = pcDRAVParameters;
  CHECK_OK(xInitData());
  CHECK_OK(xReadData());
  return Err::m_nOK;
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
    CHECK_OK(xDumpLayer(uiLayer));
  }
  return Err::m_nOK;
}
