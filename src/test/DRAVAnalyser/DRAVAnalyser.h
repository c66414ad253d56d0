#ifndef DRAV_DRAVANALYSER_H
#define DRAV_DRAVANALYSER_H

#include <cstdio>

#include "DRAVParameters.h"
#include "Err.h"
#include "Fault.h"
#include "Limits.h"
#include "PlainMemory.h"
#include "Types.h"
#include "decision/LayerDecision.h"
#include "files/BitCountTally.h"

struct BitCountFile;

// A picture's bits: [0] with, [1] without inter-layer prediction.
using BitPair = Int[2];

// Decides, layer by layer, which pictures drop inter-layer prediction.
class DRAVAnalyser : public PlainMemory
{
public:
  // ----- lifetime: objects come only from create and end in destroy
  static ErrVal create(DRAVAnalyser*& rpcDRAVAnalyser); ///< a new analyser, every member null
  /// Keeps the settings, reads the data files; prints the message of a failure.
  ErrVal init(DRAVParameters* pcDRAVParameters);
  ErrVal destroy(); ///< releases the tables, deletes the object

  // ----- running
  ErrVal go(); ///< decides and writes layers 1 to the last, in increasing order

  // ----- what init and go do, printing nothing on standard output
  ErrVal load(DRAVParameters* pcDRAVParameters); ///< keeps the settings, reads the data files
  /// Decides the layer after the layers below it: budget, walk, knapsack, the
  /// report's sums. The layer's pairs stay as read until carryForward.
  ErrVal decideLayer(int iLayer, LayerDecision& rcDecision);
  /// Rewrites the layer's pairs at its shared frame indices for the layer above.
  ErrVal carryForward(int iLayer);
  Cause  getCause() const { return m_cFault.m_eCause; } ///< why the last step failed

  // ----- read-only access to the tables
  UInt       getFrameStep(int iLayer) { return xFrameStep(iLayer); }
  const Int* getFrameBits(UInt uiLayer, UInt uiFrame) const
  {
    return m_aaaiFrameBits[uiLayer][uiFrame];
  }
  Int getDecision(UInt uiLayer, UInt uiFrame) const { return m_aaiDRAVDecision[uiLayer][uiFrame]; }
  Int getTotalBits(UInt uiLayer) const { return m_aiTotalBits[uiLayer]; }
  /// What a layer's file holds, with (iSlot 0) or without (1) inter-layer prediction.
  const BitCountTally& getTally(UInt uiLayer, int iSlot) const
  {
    return m_aacTallies[uiLayer][iSlot];
  }

protected:
  DRAVAnalyser();    ///< every member null
  ~DRAVAnalyser() {} ///< nothing: destroy releases the tables

  // ----- tables and data files
  ErrVal xInitData(); ///< allocates the tables, all entries 0
  ErrVal xReadData(); ///< fills the pairs and the anchor totals from every layer's files
  /// Reads the layer's pictures from its two open files into the pairs and the totals.
  ErrVal xReadLayerFiles(UInt uiLayer, BitCountFile& rcWith, BitCountFile& rcWithout);
  ErrVal xUninitData(); ///< releases whatever tables exist

  // ----- one enhancement layer: decision, knapsack, report, decision list
  ErrVal xProcessLayer(int iLayer); ///< decides, reports and carries the layer forward
  /// Chooses the candidates of largest total price whose weights fit iBagCubage,
  /// the capacity; peWay, when given, receives how the knapsack decided each of them.
  ErrVal xProcessKnapsack(int iNumber, int* piWeight, int* piPrice, int iBagCubage, int* piDecision,
                          KnapsackWay* peWay = nullptr);
  ErrVal xPrintLayer(int iLayer); ///< the layer's report on standard output
  ErrVal xDumpLayer(int iLayer);  ///< the layer's decision list file

  // ----- steps of the layer decision, in their order
  /// The work arrays, the budget and the walk over the layer's pictures.
  ErrVal xWeighPictures(int iLayer, LayerDecision& rcDecision);
  /// ratio × anchor bits of the layer, refused when it leaves the Int range.
  ErrVal xToleranceBudget(int iLayer, Int& riBudget);
  /// Decides the shared pictures whose answer is clear, lists the candidates
  /// and returns the capacity before the halvings: what is left of the budget
  /// when every candidate keeps prediction.
  long long xWalkPictures(int iLayer, LayerDecision& rcDecision);
  /// The halvings, the knapsack and its answer in the layer's decisions.
  ErrVal xChooseCandidates(int iLayer, LayerDecision& rcDecision);
  void   xStoreChoices(int iLayer, const LayerDecision& rcDecision); ///< the knapsack's answer
  /// A warning on standard error where the pictures taken pass the budget,
  /// as the halved weights allow: the bits over and the halvings.
  void xWarnOfScaledOverrun(int iLayer, const LayerDecision& rcDecision, long long llBitsWithMA);
  /// Halves the capacity, the weights and the prices until the capacity is the
  /// knapsack's largest or less; refuses prices whose sum leaves the Int range.
  ErrVal xScaleCandidates(int iLayer, LayerDecision& rcDecision);
  /// The report's sums over the layer's pictures as decided, refused beyond an Int.
  ErrVal xSumLayer(int iLayer, Int& riBitsWithMA, Int& riBitsWithoutMA);
  /// The report's sums, refused beyond an Int, then the report on standard output.
  ErrVal xPrintSums(int iLayer, long long llBitsWithMA, long long llBitsWithoutMA);

  /// Where carrying a layer forward stopped: the first sum of a shared
  /// picture that leaves the Int range, and which sum it is; m_iFrame -1
  /// when every picture was carried.
  struct CarryStop
  {
    Int         m_iFrame = -1;
    long long   m_llSum = 0;
    const char* m_pcWhat = "";
  };
  /// One pass over the layer's pictures as decided: the report's two sums
  /// in 64 bits and, with bCarry, the shared pictures' pairs carried
  /// forward, up to the first that would leave the Int range.
  void   xSumAndCarry(int iLayer, bool bCarry, long long (&rallSums)[2], CarryStop& rcStop);
  ErrVal xRefuseCarry(int iLayer, const CarryStop& rcStop); ///< OK when every picture was carried

  // ----- shared by reading, deciding and reporting a layer
  UInt xFrameStep(int iLayer); ///< input frame rate / the layer's rate
  /// The frame indices the layer shares with the one below: the most candidates it can have.
  UInt xSharedFrames(int iLayer);
  /// The layer's pairs, which lie in frame order in one block: a pass over
  /// the frames reads them in place.
  Int* xPairs(UInt uiLayer) const { return m_aaaiFrameBits[uiLayer][0]; }
  /// The pair at uiFrame in a layer's block of pairs.
  static Int* xPairAt(Int* piPairs, UInt uiFrame)
  {
    return piPairs + 2 * static_cast<size_t>(uiFrame);
  }
  ErrVal xCheckBudget(double dBudget, int iLayer); ///< out-of-range error unless an Int
  /// Out-of-range error unless an Int; pcWhat names the sum ("the bits with MA add up to"),
  /// iFrame its frame index where it has one. Inline: it runs for every picture.
  ErrVal xCheckBitSum(long long llSum, int iLayer, const char* pcWhat, Int iFrame = -1)
  {
    return fitsInt(static_cast<double>(llSum)) ? Err::m_nOK
                                               : xRefuseBitSum(llSum, iLayer, pcWhat, iFrame);
  }
  ErrVal xRefuseBitSum(long long llSum, int iLayer, const char* pcWhat, Int iFrame);
  /// "The <pcWhat> out of range on layer L", pcWhat with its verb: "bit sums are".
  ErrVal xRefuseOutOfRange(const char* pcWhat, int iLayer);

protected:
  DRAVParameters* m_pcDRAVParameters; ///< the run's settings, not owned
  /// [layer][frame index][0: with, 1: without inter-layer prediction]: a
  /// block of pairs per layer, the frame's pair found by its index, not by
  /// a pointer per picture, which would take as much memory as the pairs.
  BitPair** m_aaaiFrameBits;
  UChar** m_aaiDRAVDecision; ///< [layer][frame index], 1: drops inter-layer prediction; a byte each
  Int*    m_aiTotalBits;     ///< anchor bits per layer
  Fault   m_cFault;          ///< why the last step failed
  BitCountTally m_aacTallies[MAX_LAYER_NUM][2]; ///< [layer][slot]: what each bit count file holds
};

#endif
