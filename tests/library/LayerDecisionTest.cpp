// Deciding a layer in the library: the rule for one picture (its class,
// weight, price and bits) and the entries a decided layer carries forward.
#include <string>
#include <utility>
#include <vector>

#include "AnalyserLibrary.h"
#include "Expectations.h"
#include "LoadedScenario.h"

namespace
{
typedef std::vector<std::pair<long long, long long>> Pairs;

TEST(PictureRule, ClassWeightPriceAndBits)
{
  // Pairs are (with, without) inter-layer prediction; the layer below's as
  // carried forward. Bits are (with MA, without MA) as the picture will be coded.
  const struct
  {
    const char*  pcName;
    bool         bShared;
    Int          aiPair[2];
    Int          aiLower[2];
    PictureClass eClass;
    PictureBits  cKeeps;
    PictureBits  cDrops;
  } acCases[] = {
      // No picture below: its own bits in both sums, whatever it needs without.
      {"not shared", false, {500, 300}, {1000, 1000}, PICTURE_NOT_SHARED, {500, 500}, {500, 500}},
      {"fewer bits without",
       true,
       {800, 700},
       {1000, 1000},
       PICTURE_FREE_TO_DROP,
       {1800, 1800},
       {1700, 700}},
      {"the same bits without",
       true,
       {900, 900},
       {1000, 1000},
       PICTURE_FREE_TO_DROP,
       {1900, 1900},
       {1900, 900}},
      // 300 extra bits against a chain of 300 below: equality keeps prediction.
      {"extra bits equal to the chain below",
       true,
       {500, 800},
       {300, 300},
       PICTURE_COSTS_MORE,
       {800, 800},
       {1100, 800}},
      {"extra bits above the chain below",
       true,
       {500, 900},
       {300, 300},
       PICTURE_COSTS_MORE,
       {800, 800},
       {1200, 900}},
      // The chain below is slot 1: a slot 0 of 5000 does not make it a candidate.
      {"chain below from slot 1",
       true,
       {500, 800},
       {5000, 300},
       PICTURE_COSTS_MORE,
       {5500, 800},
       {5800, 800}},
      {"candidate", true, {800, 1100}, {1000, 1000}, PICTURE_CANDIDATE, {1800, 1800}, {2100, 1100}},
  };
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    EXPECT_EQ(classifyPicture(rcCase.bShared, rcCase.aiPair, rcCase.aiLower), rcCase.eClass);
    const PictureBits cKeeps = pictureBits(rcCase.bShared, false, rcCase.aiPair, rcCase.aiLower);
    const PictureBits cDrops = pictureBits(rcCase.bShared, true, rcCase.aiPair, rcCase.aiLower);
    EXPECT_EQ(cKeeps.llWithMA, rcCase.cKeeps.llWithMA);
    EXPECT_EQ(cKeeps.llWithoutMA, rcCase.cKeeps.llWithoutMA);
    EXPECT_EQ(cDrops.llWithMA, rcCase.cDrops.llWithMA);
    EXPECT_EQ(cDrops.llWithoutMA, rcCase.cDrops.llWithoutMA);
  }
  // Weight: the extra bits; price: the chain below less them.
  const Int aiPair[2] = {800, 1100};
  const Int aiLower[2] = {1000, 1000};
  EXPECT_EQ(candidateWeight(aiPair), 300);
  EXPECT_EQ(candidatePrice(aiPair, aiLower), 700);
}

TEST(LayerDecision, EntriesAreCarriedForwardAtSharedIndicesOnly)
{
  LoadedScenario cLoaded(twoLayerScenario());
  ASSERT_EQ(cLoaded.initResult(), Err::m_nOK);
  AnalyserProbe& cProbe = cLoaded.analyser();
  testing::internal::CaptureStdout();
  ASSERT_EQ(cProbe.xProcessLayer(1), Err::m_nOK);
  testing::internal::GetCapturedStdout();
  const Pairs aExpected = {{2100, 1100}, {300, 300}, {1100, 1100}, {300, 300}};
  for (int iFrame = 0; iFrame < 4; iFrame++)
  {
    EXPECT_EQ(cProbe.bits(1, iFrame, 0), aExpected[iFrame].first) << iFrame;
    EXPECT_EQ(cProbe.bits(1, iFrame, 1), aExpected[iFrame].second) << iFrame;
  }
  EXPECT_EQ(cProbe.bits(0, 0, 0), 1000); // the layer below is left as it is
  EXPECT_EQ(cProbe.bits(0, 2, 1), 400);
}
} // namespace
