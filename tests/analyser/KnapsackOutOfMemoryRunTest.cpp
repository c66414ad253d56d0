// A knapsack that cannot get its memory says on standard error what it
// could not have, in bytes, and ends as a failed check: an abort in the
// debug build, status 251 (the run failed) in the release build. The program
// runs under an address-space limit set for it; where the limit cannot apply
// (a sanitizer build reserves far more address space, an emulator runs the
// program), the test is skipped and says why.
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "Expectations.h"

namespace
{
const unsigned long long MIB = 1ULL << 20;

// Two layers at one picture per second, every picture a candidate of the
// given weight and price: the base picture (weight + price both ways), the
// upper one 4000 bits less with prediction and the weight more without, so
// that each frame adds 4000 to the anchor whatever the pair. With the ratio
// 1 + 2^-12 the budget left is the anchor / 4096, exactly in both builds.
Scenario candidatesScenario(const std::vector<std::pair<long long, long long>>& aItems)
{
  std::vector<std::pair<long long, long long>> aBase;
  std::vector<std::pair<long long, long long>> aHigh;
  for (const auto& rcItem : aItems)
  {
    const long long llBase = rcItem.first + rcItem.second;
    aBase.push_back({llBase, llBase});
    aHigh.push_back({4000 - llBase, 4000 - llBase + rcItem.first});
  }
  return {"2",
          std::to_string(aItems.size()),
          "1",
          {layerFromPairs("1.0", "1", aBase), layerFromPairs("1.000244140625", "1", aHigh)}};
}

// 65,536 candidates of 9,800 (weight, price) pairs, weights 1500 to 1989 and
// prices within 10 of the weight, at capacity 65536 * 4000 / 4096 = 64,000:
// no bound falls below the fill, there are too many pairs for the rule of
// identical items, and no single price per weight: the table takes every
// candidate, and its decision bits far more than the limit leaves.
Scenario bigTableScenario()
{
  std::vector<std::pair<long long, long long>> aItems;
  for (long long k = 0; k < 65536; k++)
  {
    const long long llWeight = 1500 + k % 490;
    aItems.push_back({llWeight, llWeight + (k / 490) % 20 - 10});
  }
  return candidatesScenario(aItems);
}

TEST(KnapsackOutOfMemory, SaysWhatItCouldNotHave)
{
  // Room for the program and its tables, not for the knapsack's decision bits.
  const unsigned long long ullLimit = 40 * MIB;
  const std::string        strUnusable = analyserLimitUnusable(ullLimit);
  if (!strUnusable.empty())
  {
    GTEST_SKIP() << strUnusable;
  }
  TempFolder cFolder;
  writeScenario(cFolder, bigTableScenario());
  const RunResult cResult = runAnalyser(cFolder, {"cfg.txt"}, "", addressSpaceLimit(ullLimit));

  EXPECT_EQ(cResult.strOut, BANNER);
  const std::regex  cDetail("DRAVAnalyser: cannot allocate ([0-9]+) bytes for the knapsack of "
                             "65536 candidates at capacity 64000\n");
  std::smatch       cMatch;
  const std::string strFirstLine = cResult.strErr.substr(0, cResult.strErr.find('\n') + 1);
  ASSERT_TRUE(std::regex_match(strFirstLine, cMatch, cDetail)) << cResult.strErr;
  // What failed is far beyond the program's own tables: the decision bits.
  EXPECT_GT(std::stoull(cMatch[1].str()), 16 * MIB) << cResult.strErr;
  EXPECT_FALSE(cFolder.exists(decisionsName(1)));
  expectFailedCheck(cResult, 251, strFirstLine);
}

// Whether the run got past the layer's work arrays to its knapsack.
bool reachedTheKnapsack(const RunResult& rcResult)
{
  return rcResult.iExitStatus == 0 ||
         rcResult.strErr.find("for the knapsack of") != std::string::npos;
}

// 262,144 candidates of weight 1, their prices 999 and 1000 by turns, at
// capacity 262144 * 4000 / 4096 = 256,000. Two pairs for so many candidates:
// the knapsack looks for its identical items first, with two arrays of
// 4-byte entries: a table of slots, two for each pair it may hold (one per
// four candidates), rounded up to a power of two, 131,072 of them, and the
// group of each candidate, 262,144. Whichever of them the limit stops, the
// line gives its bytes, never its count of entries.
TEST(KnapsackOutOfMemory, TheSizeIsInBytesOfTheArrayThatFailed)
{
  // Under a MiB the run cannot get as far as the knapsack.
  const unsigned long long ullLow = MIB;
  const unsigned long long ullHigh = 1024 * MIB;
  const std::string        strUnusable = analyserLimitUnusable(ullHigh);
  if (!strUnusable.empty())
  {
    GTEST_SKIP() << strUnusable;
  }
  const long long                              llCandidates = 262144;
  std::vector<std::pair<long long, long long>> aItems;
  for (long long k = 0; k < llCandidates; k++)
  {
    aItems.push_back({1, 999 + k % 2});
  }
  TempFolder cFolder;
  writeScenario(cFolder, candidatesScenario(aItems));
  auto fRun = [&](unsigned long long ullLimit)
  { return runAnalyser(cFolder, {"cfg.txt"}, "", addressSpaceLimit(ullLimit)); };

  // The smallest limit at which the work arrays fit, to an eighth of a MiB:
  // the two arrays, half a MiB and a MiB, cannot both fit there.
  const RunResult cResult = fRun(smallestLimit(ullLow, ullHigh, MIB / 8,
                                               [&](unsigned long long ullLimit)
                                               { return reachedTheKnapsack(fRun(ullLimit)); }));
  EXPECT_EQ(cResult.strOut, BANNER);
  const std::string strFirstLine = cResult.strErr.substr(0, cResult.strErr.find('\n') + 1);
  const std::string strSlots = std::to_string(llCandidates / 4 * 2 * 4);
  const std::string strGroups = std::to_string(llCandidates * 4);
  EXPECT_TRUE(
      strFirstLine == "DRAVAnalyser: cannot allocate " + strSlots +
                          " bytes for the knapsack of 262144 candidates at capacity 256000\n" ||
      strFirstLine == "DRAVAnalyser: cannot allocate " + strGroups +
                          " bytes for the knapsack of 262144 candidates at capacity 256000\n")
      << cResult.strErr;
  expectFailedCheck(cResult, 251, strFirstLine);
}
} // namespace
