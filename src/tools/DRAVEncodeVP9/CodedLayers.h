#ifndef DRAV_ENCODEVP9_CODEDLAYERS_H
#define DRAV_ENCODEVP9_CODEDLAYERS_H

#include <cstdio>
#include <vector>

#include "Options.h"
#include "SvcEncoder.h"

// What every layer's pictures took and did, frame by frame, and what the
// files and the summary say of it.
class CodedLayers
{
public:
  explicit CodedLayers(UInt uiLayers);
  /// A superframe's share per layer; false when a picture's bits pass 32 bits.
  bool add(const CodedSuperframe& rcCoded);

  /// One bit count per line, in frame order: the layer's bytes of each superframe x 8.
  void writeBitCounts(FILE* pFile, UInt uiLayer) const;
  /// One line per frame, one column per enhancement layer: 1 where its picture predicted
  /// from the layer below, 0 where not.
  void writePrediction(FILE* pFile) const;
  /// A line per layer: its size, quantizer, bits, pictures that predicted from below, and the
  /// two sums of DRAVAnalyser's layer report for the stream as coded.
  void printSummary(FILE* pFile, const EncodeOptions& rcOptions) const;

protected:
  UInt                           m_uiLayers;
  std::vector<std::vector<Int>>  m_aaiBits;      ///< [layer][frame]
  std::vector<std::vector<bool>> m_aabPredicted; ///< [layer][frame]; layer 0 never
  unsigned long long             m_ullStreamBytes;
  unsigned long long             m_ullIndexBytes;
};

#endif
