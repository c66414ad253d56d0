// Fuzz target: the knapsack solver on small fuzzed instances, once as the
// analyser calls it and once with every row update this processor runs,
// against the full-table reference.
// Input: bytes read from the front (ByteReader): the item count, the
// capacity, a weight range and a price range, then each item's weight and
// price. The ranges make rows of ties (prices of one value), weights near
// 8 and 16 and weights past the capacity as likely as wide random ones.
//
// Checked on every solve: each decision is 0 or 1, the items taken weigh at
// most the capacity, and the decisions are the full table's, so the price is
// the optimum and ties go to the later items.
#include <string>
#include <vector>

#include "FullTableKnapsack.h"
#include "FuzzSupport.h"
#include "knapsack/Knapsack.h"
#include "knapsack/RowUpdate.h"
#include "knapsack/SolverTesting.h"

namespace
{
// Small enough that the full table stays cheap (at most 48 x 4,097 cells);
// large enough for two sweep tiles of 2,048 cells and three sweeps of items.
const uint32_t MAX_ITEMS = 48;
const uint32_t MAX_CAPACITY = 4096;

struct Instance
{
  std::vector<Int> aiWeight;
  std::vector<Int> aiPrice;
  Int              iCapacity = 0;
};

Instance decode(ByteReader& rcInput)
{
  Instance       cInstance;
  const Int      iNumber = 1 + static_cast<Int>(rcInput.below(MAX_ITEMS));
  const Int      iCapacity = static_cast<Int>(rcInput.below(MAX_CAPACITY + 1));
  const uint32_t auiWeightRange[] = {4, 20, 64, static_cast<uint32_t>(iCapacity) + 3};
  const uint32_t auiPriceRange[] = {1, 2, 40, 1000};
  const uint32_t uiWeights = auiWeightRange[rcInput.below(4)];
  const uint32_t uiPrices = auiPriceRange[rcInput.below(4)];
  cInstance.iCapacity = iCapacity;
  for (Int k = 0; k < iNumber; k++)
  {
    cInstance.aiWeight.push_back(static_cast<Int>(rcInput.below(uiWeights + 1)));
    cInstance.aiPrice.push_back(static_cast<Int>(rcInput.below(uiPrices + 1)));
  }
  return cInstance;
}

std::string describe(const Instance& rcInstance)
{
  std::string strText = "capacity " + std::to_string(rcInstance.iCapacity) + ", (weight, price):";
  for (size_t k = 0; k < rcInstance.aiWeight.size(); k++)
  {
    strText += " (" + std::to_string(rcInstance.aiWeight[k]) + ", " +
               std::to_string(rcInstance.aiPrice[k]) + ")";
  }
  return strText;
}

void check(const Instance& rcInstance, const std::vector<Int>& raiExpected,
           const std::vector<Int>& raiDecision, const std::string& strSolver)
{
  const std::string strDetail = strSolver + ": " + describe(rcInstance);
  long long         llWeight = 0;
  for (size_t k = 0; k < raiDecision.size(); k++)
  {
    FUZZ_CHECK(raiDecision[k] == 0 || raiDecision[k] == 1, strDetail);
    llWeight += raiDecision[k] == 1 ? rcInstance.aiWeight[k] : 0;
  }
  FUZZ_CHECK(llWeight <= rcInstance.iCapacity, strDetail);
  FUZZ_CHECK(raiDecision == raiExpected, strDetail);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize)
{
  ByteReader     cInput(pData, uiSize);
  const Instance cInstance = decode(cInput);
  const Int      iNumber = static_cast<Int>(cInstance.aiWeight.size());
  const Int*     piWeight = cInstance.aiWeight.data();
  const Int*     piPrice = cInstance.aiPrice.data();

  std::vector<Int> aiExpected(iNumber, -1);
  FUZZ_CHECK(fullTableKnapsack(iNumber, piWeight, piPrice, cInstance.iCapacity, aiExpected.data()),
             describe(cInstance));

  std::vector<Int> aiDecision(iNumber, -1);
  FUZZ_CHECK(solveKnapsack(iNumber, piWeight, piPrice, cInstance.iCapacity, aiDecision.data()),
             describe(cInstance));
  check(cInstance, aiExpected, aiDecision, "solveKnapsack");
  for (Int i = 0; i < g_iRowUpdates; i++)
  {
    const RowUpdateEntry& rcUpdate = g_acRowUpdates[i];
    if (rcUpdate.pfRuns())
    {
      aiDecision.assign(iNumber, -1);
      FUZZ_CHECK(solveKnapsackWithRowUpdate(rcUpdate.pfUpdate, iNumber, piWeight, piPrice,
                                            cInstance.iCapacity, aiDecision.data()),
                 rcUpdate.pcName);
      check(cInstance, aiExpected, aiDecision, std::string("row update ") + rcUpdate.pcName);
    }
  }
  return 0;
}
