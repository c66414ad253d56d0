/*
 * Keeps the bits and the prediction flag of each coded picture by layer and frame, and turns them
 * into the text files and the summary table. add() takes one superframe at a time, in frame order,
 * and the write and print methods read the same two tables afterwards, so a frame's number is
 * simply its place in a row. The byte totals of the stream and its indices grow alongside and feed
 * the last summary line.
 */
#include "CodedLayers.h"

#include <climits>

#include "AnalyserLibrary.h"

CodedLayers::CodedLayers(UInt uiLayers)
    : m_uiLayers(uiLayers), m_aaiBits(uiLayers), m_aabPredicted(uiLayers), m_ullStreamBytes(0),
      m_ullIndexBytes(0)
{
}

bool CodedLayers::add(const CodedSuperframe& rcCoded)
{
  for (UInt uiLayer = 0; uiLayer < m_uiLayers; uiLayer++)
  {
    // Checked before the multiplication: INT_MAX / 8 is 268435455 bytes, or 2147483640 bits, the
    // most that still fits. A refusal can leave lower layers one entry longer than this one, so
    // the tables are of no use after false; encodeClip gives up the run there.
    if (rcCoded.m_auiLayerBytes[uiLayer] > INT_MAX / 8)
    {
      return false;
    }
    m_aaiBits[uiLayer].push_back(static_cast<Int>(rcCoded.m_auiLayerBytes[uiLayer] * 8));
    m_aabPredicted[uiLayer].push_back(rcCoded.m_abPredicted[uiLayer]);
  }
  m_ullStreamBytes += rcCoded.m_uiBytes;
  m_ullIndexBytes += rcCoded.m_uiIndexBytes;
  return true;
}

void CodedLayers::writeBitCounts(FILE* pFile, UInt uiLayer) const
{
  for (Int iBits : m_aaiBits[uiLayer])
  {
    fprintf(pFile, "%d\n", iBits);
  }
}

void CodedLayers::writePrediction(FILE* pFile) const
{
  for (size_t uiFrame = 0; uiFrame < m_aaiBits[0].size(); uiFrame++)
  {
    // Starts at 1 because the base layer has nothing below it; with three layers a line reads like
    // "1 0".
    for (UInt uiLayer = 1; uiLayer < m_uiLayers; uiLayer++)
    {
      fprintf(pFile, uiLayer == 1 ? "%d" : " %d", m_aabPredicted[uiLayer][uiFrame] ? 1 : 0);
    }
    fputc('\n', pFile);
  }
}

void CodedLayers::printSummary(FILE* pFile, const EncodeOptions& rcOptions) const
{
  fprintf(pFile, "layer  size        q   bits        from_below  bits_0_to_L  bits_needed\n");
  const size_t uiFrames = m_aaiBits[0].size();
  // Every layer holds every frame index, so each picture of a layer above the
  // base shares its frame with the layer below; the pairs are the bits as
  // coded, carried forward as the analyser carries them: slot 0 the bits of
  // layers 0 to L at the frame, slot 1 those that layer L's picture needs.
  unsigned long long     ullLayerBytes = 0;
  std::vector<Int>       aiLower(2 * uiFrames);
  for (UInt uiLayer = 0; uiLayer < m_uiLayers; uiLayer++)
  {
    long long llBits = 0;
    long long llWithMA = 0;
    long long llWithoutMA = 0;
    UInt      uiFromBelow = 0;
    for (size_t uiFrame = 0; uiFrame < uiFrames; uiFrame++)
    {
      const Int   iBits = m_aaiBits[uiLayer][uiFrame];
      const Int   aiPair[2] = {iBits, iBits};
      PictureBits cBits = {iBits, iBits};
      if (uiLayer > 0)
      {
        const bool bDrops = !m_aabPredicted[uiLayer][uiFrame];
        // aiLower still holds the pair of the layer below at this point; it is overwritten with
        // this layer's pair only after the call.
        cBits = pictureBits(true, bDrops, aiPair, &aiLower[2 * uiFrame]);
        uiFromBelow += bDrops ? 0 : 1;
      }
      llBits += iBits;
      llWithMA += cBits.llWithMA;
      llWithoutMA += cBits.llWithoutMA;
      aiLower[2 * uiFrame] = static_cast<Int>(cBits.llWithMA);
      aiLower[2 * uiFrame + 1] = static_cast<Int>(cBits.llWithoutMA);
    }
    ullLayerBytes += static_cast<unsigned long long>(llBits / 8);
    // The options hold the top layer's size: of three layers at 1280x720 the base is shifted by 2,
    // which gives 320x180.
    const UInt uiShift = m_uiLayers - 1 - uiLayer;
    char       acSize[32];
    snprintf(acSize, sizeof(acSize), "%ux%u", rcOptions.m_uiWidth >> uiShift,
             rcOptions.m_uiHeight >> uiShift);
    char acFromBelow[16] = "-";
    if (uiLayer > 0)
    {
      snprintf(acFromBelow, sizeof(acFromBelow), "%u", uiFromBelow);
    }
    fprintf(pFile, "%-6u %-11s %-3u %-11lld %-11s %-12lld %lld\n", uiLayer, acSize,
            rcOptions.m_auiQuantizer[uiLayer], llBits, acFromBelow, llWithMA, llWithoutMA);
  }
  fprintf(pFile, "stream: %llu bytes = %llu bits: %llu in the layers, %llu in the superframe indices\n",
          m_ullStreamBytes, m_ullStreamBytes * 8, ullLayerBytes * 8, m_ullIndexBytes * 8);
}
