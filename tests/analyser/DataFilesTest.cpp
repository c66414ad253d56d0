// Bit tables and the per-layer bit count files.
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Expectations.h"
#include "LoadedScenario.h"

namespace
{
// Three layers at 15, 30 and 60 over 60 pictures per second, ten frames:
// steps 4, 2 and 1.
Scenario threeLayers()
{
  // Each layer has one {with, without} pair per picture it holds in ten frames: step 4 gives
  // frames 0, 4 and 8, step 2 gives five frames, step 1 all ten. The without counts rise by one
  // from picture to picture, so a pair stored at the wrong frame shows up.
  return Scenario{
      "3",
      "10",
      "60",
      {layerFromPairs("1.0", "15", {{10, 11}, {10, 12}, {10, 13}}),
       layerFromPairs("1.0", "30", {{10, 21}, {10, 22}, {10, 23}, {10, 24}, {10, 25}}),
       layerFromPairs(
           "1.0", "60",
           {{7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}, {7, 7}, {7, 8}, {7, 9}, {7, 10}})}};
}

TEST(BitTables, PairsAtEachLayersOwnFrameIndicesAndAnchorTotals)
{
  LoadedScenario cLoaded(threeLayers());
  ASSERT_EQ(cLoaded.initResult(), Err::m_nOK);
  AnalyserProbe&                      cProbe = cLoaded.analyser();
  const std::vector<std::vector<int>> aaiHeld = {
      {0, 4, 8}, {0, 2, 4, 6, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
  // The without count of each layer's first picture; adding the picture's number gives the later
  // ones, such as 21 + 2 = 23 at frame 4 of layer 1.
  const int aiWithout[3] = {11, 21, 1};
  for (int iLayer = 0; iLayer < 3; iLayer++)
  {
    size_t uiPicture = 0;
    for (int iFrame = 0; iFrame < 10; iFrame++)
    {
      // The size test has to come first: past a layer's last picture, as at frame 9 of layer 0,
      // uiPicture equals the size and must not be used as an index.
      const bool bHeld = uiPicture < aaiHeld[iLayer].size() && aaiHeld[iLayer][uiPicture] == iFrame;
      SCOPED_TRACE("layer " + std::to_string(iLayer) + " frame " + std::to_string(iFrame));
      EXPECT_EQ(cProbe.bits(iLayer, iFrame, 0), bHeld ? (iLayer == 2 ? 7 : 10) : 0);
      EXPECT_EQ(cProbe.bits(iLayer, iFrame, 1), bHeld ? aiWithout[iLayer] + int(uiPicture) : 0);
      EXPECT_EQ(cProbe.decision(iLayer, iFrame), 0);
      uiPicture += bHeld ? 1 : 0;
    }
  }
  // Only the with counts are summed: 3 * 10 = 30, then 30 + 5 * 10 = 80, then 80 + 10 * 7 = 150.
  EXPECT_EQ(cProbe.totalBits(0), 30);
  EXPECT_EQ(cProbe.totalBits(1), 80); // the base layer counts in every total above it
  EXPECT_EQ(cProbe.totalBits(2), 150);
}

TEST(BitTables, ShortLongAndOddlyLaidOutFiles)
{
  Scenario cScenario = threeLayers();
  cScenario.acLayers[0].strWith = "10\t10";                  // short: the third picture reads 0
  cScenario.acLayers[0].strWithout = "";                     // empty: every picture reads 0
  cScenario.acLayers[1].strWith = "10 10\n10 10 10 99 junk"; // the rest is never read
  cScenario.acLayers[2].strWith = "-7 -7 -7 -7 -7 +7 7 7 7 7\n";
  LoadedScenario cLoaded(cScenario);
  ASSERT_EQ(cLoaded.initResult(), Err::m_nOK);
  AnalyserProbe& cProbe = cLoaded.analyser();
  EXPECT_EQ(cProbe.bits(0, 8, 0), 0);
  EXPECT_EQ(cProbe.bits(0, 4, 1), 0);
  // Frame 8 is layer 1's fifth and last picture, so its value comes from the second line of the
  // file; the line break separates values as a blank does.
  EXPECT_EQ(cProbe.bits(1, 8, 0), 10);
  EXPECT_EQ(cProbe.bits(2, 0, 0), -7); // signs are read as they stand
  EXPECT_EQ(cProbe.bits(2, 5, 0), 7);
  // 10 + 10 + 0 for the absent third value. Layer 1 adds five tens without the 99, and layer 2
  // adds nothing, its five -7 and five 7 cancelling out.
  EXPECT_EQ(cProbe.totalBits(0), 20);
  EXPECT_EQ(cProbe.totalBits(1), 70);
  EXPECT_EQ(cProbe.totalBits(2), 70);
}

TEST(DataFiles, ReadFaultsEndTheInitialisation)
{
  const std::string strReadError = "\nError when reading input files\n";
  // A bad token counts only within the values a layer needs: "y" is the third of layer 0's three.
  // In the anchor case each value fits 32 bits alone, and 30 + 2147483000 still does; the second
  // one passes 2147483647.
  const struct
  {
    const char* pcName;
    size_t      uiLayer;
    bool        bWithFile;
    std::string strContent;
    std::string strExpectedOut;
  } acCases[] = {
      {"a letter as the second value", 1, true, "10 x", strReadError},
      {"a letter in the without file", 0, false, "11 12 y", strReadError},
      {"a value beyond 32 bits", 2, false, "1 2 2147483648", strReadError},
      {"a value below 32 bits", 2, true, "-2147483649", strReadError},
      {"anchor bits beyond 32 bits", 1, true, "2147483000 2147483000",
       "\nAnchor bits of layer 1 leave the 32-bit range\n"},
  };
  for (const auto& rcCase : acCases)
  {
    SCOPED_TRACE(rcCase.pcName);
    // A fresh scenario for each case, so that just one file is at fault.
    Scenario cScenario = threeLayers();
    (rcCase.bWithFile ? cScenario.acLayers[rcCase.uiLayer].strWith
                      : cScenario.acLayers[rcCase.uiLayer].strWithout) = rcCase.strContent;
    TempFolder cFolder;
    writeScenario(cFolder, cScenario);
    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
    EXPECT_EQ(cResult.strOut, BANNER + rcCase.strExpectedOut);
    expectFailedCheck(cResult, 252);
  }
}

TEST(DataFiles, FolderInPlaceOfAFileIsAReadError)
{
  TempFolder cFolder;
  writeScenario(cFolder, threeLayers());
  std::remove(cFolder.file(withName(1)).c_str());
  // The name must be free before mkdir can take it. A folder can be opened for reading but not
  // read, hence the read error and 252 instead of the 248 of a missing file.
  ASSERT_EQ(mkdir(cFolder.file(withName(1)).c_str(), 0755), 0);
  const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
  EXPECT_EQ(cResult.strOut, BANNER + std::string("\nError when reading input files\n"));
  expectFailedCheck(cResult, 252);
}

TEST(DataFiles, MissingFileEndsTheRunWith248)
{
  for (bool bWithFile : {true, false})
  {
    // A new folder each time round, so that only one of layer 2's two files is missing.
    TempFolder cFolder;
    writeScenario(cFolder, threeLayers());
    std::remove(cFolder.file(bWithFile ? withName(2) : withoutName(2)).c_str());
    const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"});
    EXPECT_EQ(cResult.strOut, BANNER + std::string("\nCan't find input files\n"));
    expectExit(cResult, 248);
  }
}
} // namespace
