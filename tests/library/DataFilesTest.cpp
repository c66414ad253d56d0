// The bit tables as the analyser's init fills them from the per-layer bit
// count files: each layer's pairs at its own frame indices, the anchor
// totals, and files that are short, long or oddly laid out.
#include <string>
#include <vector>

#include "Expectations.h"
#include "LoadedScenario.h"

namespace
{
TEST(BitTables, PairsAtEachLayersOwnFrameIndicesAndAnchorTotals)
{
  LoadedScenario cLoaded(threeRatesScenario());
  ASSERT_EQ(cLoaded.initResult(), Err::m_nOK);
  AnalyserProbe&                      cProbe = cLoaded.analyser();
  const std::vector<std::vector<int>> aaiHeld = {
      {0, 4, 8}, {0, 2, 4, 6, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
  const int aiWithout[3] = {11, 21, 1};
  for (int iLayer = 0; iLayer < 3; iLayer++)
  {
    size_t uiPicture = 0;
    for (int iFrame = 0; iFrame < 10; iFrame++)
    {
      const bool bHeld = uiPicture < aaiHeld[iLayer].size() && aaiHeld[iLayer][uiPicture] == iFrame;
      SCOPED_TRACE("layer " + std::to_string(iLayer) + " frame " + std::to_string(iFrame));
      EXPECT_EQ(cProbe.bits(iLayer, iFrame, 0), bHeld ? (iLayer == 2 ? 7 : 10) : 0);
      EXPECT_EQ(cProbe.bits(iLayer, iFrame, 1), bHeld ? aiWithout[iLayer] + int(uiPicture) : 0);
      EXPECT_EQ(cProbe.decision(iLayer, iFrame), 0);
      uiPicture += bHeld ? 1 : 0;
    }
  }
  EXPECT_EQ(cProbe.totalBits(0), 30);
  EXPECT_EQ(cProbe.totalBits(1), 80); // the base layer counts in every total above it
  EXPECT_EQ(cProbe.totalBits(2), 150);
}

TEST(BitTables, ShortLongAndOddlyLaidOutFiles)
{
  Scenario cScenario = threeRatesScenario();
  cScenario.acLayers[0].strWith = "10\t10";                  // short: the third picture reads 0
  cScenario.acLayers[0].strWithout = "";                     // empty: every picture reads 0
  cScenario.acLayers[1].strWith = "10 10\n10 10 10 99 junk"; // the rest is never read
  // Leading zeros across more than one buffer of the reader are part of the value.
  cScenario.acLayers[1].strWithout = std::string(200000, '0') + "21 " + std::string(70000, '0');
  cScenario.acLayers[2].strWith = "-7 -7 -7 -7 -7 +7 7 7 7 7\n";
  LoadedScenario cLoaded(cScenario);
  ASSERT_EQ(cLoaded.initResult(), Err::m_nOK);
  AnalyserProbe& cProbe = cLoaded.analyser();
  EXPECT_EQ(cProbe.bits(0, 8, 0), 0);
  EXPECT_EQ(cProbe.bits(0, 4, 1), 0);
  EXPECT_EQ(cProbe.bits(1, 8, 0), 10);
  EXPECT_EQ(cProbe.bits(1, 0, 1), 21);
  EXPECT_EQ(cProbe.bits(1, 2, 1), 0);
  EXPECT_EQ(cProbe.bits(1, 4, 1), 0);  // the file ended
  EXPECT_EQ(cProbe.bits(2, 0, 0), -7); // signs are read as they stand
  EXPECT_EQ(cProbe.bits(2, 5, 0), 7);
  EXPECT_EQ(cProbe.totalBits(0), 20);
  EXPECT_EQ(cProbe.totalBits(1), 70);
  EXPECT_EQ(cProbe.totalBits(2), 70);
}
} // namespace
