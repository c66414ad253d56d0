// A configuration through the analyser's own steps, for a companion: the
// steps of init and go without their messages on standard output, the
// findings the analyser warns of, and a decided layer picture by picture,
// read with the same rule the walk decides with.
#include <cstdlib>
#include <new>

#include "AnalyserLibrary.h"
#include "Checks.h"
#include "DRAVAnalyser.h"
#include "DRAVParameters.h"
#include "Diagnostics.h"
#include "decision/LayerDecision.h"
#include "findings/Findings.h"

// Null pointers let destroy tell which parts a partly created run has; m_cShared(1) only holds the
// place until decideLayer sets the real step.
AnalyserRun::AnalyserRun()
    : m_pcParameters(nullptr), m_pcAnalyser(nullptr), m_pcDecision(nullptr), m_uiLayer(0),
      m_uiNextFrame(0), m_iNextCandidate(0), m_cShared(1)
{
}

// Being noexcept, it may return null, and the new expression then skips the constructor and yields
// null, which create tests. Memory comes from malloc, so operator delete must use free.
void* AnalyserRun::operator new(size_t uiSize, const std::nothrow_t&) noexcept
{
  return std::malloc(uiSize);
}

void AnalyserRun::operator delete(void* pMemory) noexcept
{
  std::free(pMemory);
}

// rpcRun is set before its parts are created, so when a later part fails the caller still holds
// the run and can pass it to destroy.
ErrVal AnalyserRun::create(AnalyserRun*& rpcRun)
{
  rpcRun = new (std::nothrow) AnalyserRun;
  if (rpcRun == nullptr)
  {
    reportOutOfMemory("the companion's run", sizeof(AnalyserRun));
  }
  CHECK_TRUE(rpcRun != nullptr);
  rpcRun->m_pcDecision = new (std::nothrow) LayerDecision;
  if (rpcRun->m_pcDecision == nullptr)
  {
    reportOutOfMemory("the decision of a layer", sizeof(LayerDecision));
  }
  CHECK_TRUE(rpcRun->m_pcDecision != nullptr);
  CHECK_OK(DRAVParameters::create(rpcRun->m_pcParameters));
  CHECK_OK(DRAVAnalyser::create(rpcRun->m_pcAnalyser));
  return Err::m_nOK;
}

// Skips parts that are null. The object deletes itself, so no member may be touched afterwards.
ErrVal AnalyserRun::destroy()
{
  // The analyser reads the layer count from the parameters while it releases.
  if (m_pcAnalyser != nullptr)
  {
    m_pcAnalyser->destroy();
  }
  if (m_pcParameters != nullptr)
  {
    m_pcParameters->destroy();
  }
  delete m_pcDecision;
  delete this;
  return Err::m_nOK;
}

// Keeps the name as well, because checkFileRoles passes it on later and so has to be called after
// this.
ErrVal AnalyserRun::readConfigFile(const Char* pcConfigFile)
{
  m_strConfigFile = pcConfigFile;
  return m_pcParameters->readConfigFile(pcConfigFile);
}

ErrVal AnalyserRun::checkValues()
{
  return m_pcParameters->checkValues();
}

void AnalyserRun::applyLabel(const Char* pcLabel)
{
  m_pcParameters->applyLabel(pcLabel);
}

ErrVal AnalyserRun::checkFileRoles()
{
  return m_pcParameters->checkFileRoles(m_strConfigFile.c_str());
}

ErrVal AnalyserRun::load()
{
  return m_pcAnalyser->load(m_pcParameters);
}

// The leading :: reaches the free function; without it the name would find this member, which
// takes no argument. The other find methods do the same.
std::vector<std::string> AnalyserRun::findValuesAsWritten()
{
  return ::findValuesAsWritten(*m_pcParameters);
}

std::vector<std::string> AnalyserRun::findLabelInFolders(const Char* pcLabel)
{
  return ::findLabelInFolders(*m_pcParameters, pcLabel);
}

std::vector<std::string> AnalyserRun::findOneFileForBoth()
{
  return ::findOneFileForBoth(*m_pcParameters);
}

std::vector<std::string> AnalyserRun::findFileLengths()
{
  return ::findFileLengths(*m_pcParameters, *m_pcAnalyser);
}

std::vector<std::string> AnalyserRun::findUnwritableLists()
{
  return ::findUnwritableLists(*m_pcParameters);
}

UInt AnalyserRun::getLayerNum()
{
  return m_pcParameters->getLayerNum();
}

// uiLayer must be at least 1, as the layer below is read too. On success it also rewinds the
// cursors of nextPicture, so the rows start again at frame 0.
ErrVal AnalyserRun::decideLayer(UInt uiLayer, LayerSummary& rcSummary)
{
  const int iLayer = static_cast<int>(uiLayer);
  *m_pcDecision = LayerDecision();
  RETURN_IF_NOT_OK(m_pcAnalyser->decideLayer(iLayer, *m_pcDecision));
  m_uiLayer = uiLayer;
  m_uiNextFrame = 0;
  m_iNextCandidate = 0;
  // Sharing depends on the frame step of the layer below, not on this layer's own.
  m_cShared = SharedFrames(m_pcAnalyser->getFrameStep(iLayer - 1));

  const PLAYERPARAMETERS pcLayer = m_pcParameters->getLayerParameter(uiLayer);
  const LayerDecision&   rcDecision = *m_pcDecision;
  const Int              iAnchorBits = m_pcAnalyser->getTotalBits(uiLayer);
  rcSummary.m_strRatio = ratioText(pcLayer->m_fTolerableRatio);
  rcSummary.m_uiRatioLine = pcLayer->m_acValues[RATIO_VALUE].m_uiLine;
  rcSummary.m_iAnchorBits = iAnchorBits;
  rcSummary.m_iBudget = rcDecision.m_iBudget;
  rcSummary.m_iCapacity = rcDecision.m_iCapacity;
  rcSummary.m_iShift = rcDecision.m_iShift;
  rcSummary.m_iBitsWithMA = rcDecision.m_iBitsWithMA;
  rcSummary.m_fWithMAPercent = reportPercent(rcDecision.m_iBitsWithMA, iAnchorBits);
  rcSummary.m_iBitsWithoutMA = rcDecision.m_iBitsWithoutMA;
  rcSummary.m_fWithoutMAPercent = reportPercent(rcDecision.m_iBitsWithoutMA, iAnchorBits);
  rcSummary.m_bTooTight = rcDecision.m_bTooTight;
  return Err::m_nOK;
}

// Gives one row a call in increasing frame index; at the end it returns false and leaves rcRow as
// it was.
bool AnalyserRun::nextPicture(PictureRow& rcRow)
{
  if (m_uiNextFrame >= m_pcParameters->getFrameNum())
  {
    return false;
  }
  // The layer's pairs as read, the layer below's as it carried them forward.
  const UInt           i = m_uiNextFrame;
  const Int*           piPair = m_pcAnalyser->getFrameBits(m_uiLayer, i);
  const Int*           piLower = m_pcAnalyser->getFrameBits(m_uiLayer - 1, i);
  const bool           bShared = m_cShared.isShared(i);
  // With a pair of 100 and 130 and a lower slot 1 of 50, the extra 30 is below 50: a candidate of
  // weight 30 and price 20 before the halvings. With a lower slot 1 of 30 it would cost more.
  const PictureClass   eClass = classifyPicture(bShared, piPair, piLower);
  const LayerDecision& rcDecision = *m_pcDecision;
  const bool           bCandidate = eClass == PICTURE_CANDIDATE;
  rcRow.m_uiFrame = i;
  rcRow.m_iDecision = m_pcAnalyser->getDecision(m_uiLayer, i);
  rcRow.m_iBitsWith = piPair[0];
  rcRow.m_iBitsWithout = piPair[1];
  rcRow.m_bShared = bShared;
  rcRow.m_bCandidate = bCandidate;
  // The arrays hold candidates only, so they are indexed by m_iNextCandidate, not by frame: if
  // frames 4 and 8 are the first candidates, they read entries 0 and 1.
  rcRow.m_iWeight = bCandidate ? rcDecision.m_aiWeight[m_iNextCandidate] : 0;
  rcRow.m_iPrice = bCandidate ? rcDecision.m_aiPrice[m_iNextCandidate] : 0;
  rcRow.m_pcWhy = whyName(rcDecision.whyOf(eClass, m_iNextCandidate));
  rcRow.m_pcWay = bCandidate ? wayName(rcDecision.m_aeWay[m_iNextCandidate]) : nullptr;
  // Moves on only past a candidate, and only after the lookups above have used the index.
  m_iNextCandidate += bCandidate ? 1 : 0;
  // With a step of 2 and 9 frames the rows are 0, 2, 4, 6 and 8.
  m_uiNextFrame += m_pcAnalyser->getFrameStep(static_cast<int>(m_uiLayer));
  return true;
}

// Call it after this layer's rows are read, since they show the pairs as read, and before the
// layer above is decided, which builds on the carried pairs.
ErrVal AnalyserRun::carryForward(UInt uiLayer)
{
  return m_pcAnalyser->carryForward(static_cast<int>(uiLayer));
}
