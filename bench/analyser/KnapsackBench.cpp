// The knapsack in process: each row update that the processor runs, and the
// whole solver (as the analyser calls it, and each step of its table against
// the table alone), the table alone and the full-table reference, in table
// cells (items x (capacity + 1)) per second. --smoke runs small sizes only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BenchInstance.h"
#include "FullTableKnapsack.h"
#include "SolverRuns.h"
#include "knapsack/Knapsack.h"
#include "knapsack/RowUpdate.h"

namespace
{
void setCellRate(benchmark::State& rState, double dCellsPerIteration)
{
  rState.counters["cells/s"] =
      benchmark::Counter(dCellsPerIteration * rState.iterations(), benchmark::Counter::kIsRate);
}

// One call of the update over the cells uiBegin .. uiEnd-1 of a row, again
// and again in place.
struct KernelCase
{
  const char* pcLabel;
  size_t      uiBegin;
  size_t      uiEnd;
  Int         iWeight;
  bool        bBits;
  bool        bSmoke;
};

void benchRowUpdate(benchmark::State& rState, RowUpdate pfUpdate, KernelCase cCase)
{
  std::vector<Int> aiRow(cCase.uiEnd);
  for (size_t c = 0; c < cCase.uiEnd; c++)
  {
    aiRow[c] = static_cast<Int>(c / 3);
  }
  std::vector<UChar> aucBits((cCase.uiEnd - cCase.uiBegin) / 8);
  UChar*             pucBits = cCase.bBits ? aucBits.data() : nullptr;
  for (auto _ : rState)
  {
    pfUpdate(aiRow.data(), cCase.uiBegin, cCase.uiEnd, cCase.iWeight, 1, pucBits);
    benchmark::DoNotOptimize(aiRow.data());
    benchmark::ClobberMemory();
  }
  setCellRate(rState, static_cast<double>(cCase.uiEnd - cCase.uiBegin));
}

// Each implementation that the processor runs, on whole rows and on the
// 2,048-cell tiles of the sweep, with and without bits; the tile starts and
// ends off a multiple of 16 cells, as half the sweep's calls do.
void registerRowUpdates(bool bSmoke)
{
  const KernelCase acCases[] = {
      {"4096", 0, 4096, 1000, true, true},
      {"262144", 0, 262144, 1000, true, false},
      {"262144/nobits/w6", 0, 262144, 6, false, false},
      {"tile/bits/w6", 2056, 4104, 6, true, true},
      {"tile/nobits/w6", 2056, 4104, 6, false, true},
  };
  for (const KernelCase& rcCase : acCases)
  {
    for (Int i = 0; i < g_iRowUpdates; i++)
    {
      const RowUpdateEntry& rcUpdate = g_acRowUpdates[i];
      if ((bSmoke && !rcCase.bSmoke) || !rcUpdate.pfRuns())
      {
        continue;
      }
      benchmark::RegisterBenchmark(
          ("RowUpdate/" + std::string(rcUpdate.pcName) + "/" + rcCase.pcLabel).c_str(),
          benchRowUpdate, rcUpdate.pfUpdate, rcCase);
    }
  }
  benchmark::AddCustomContext("row update chosen at run time",
                              std::string(fastestRowUpdate().pcName) + " (the fastest; " +
                                  widestRowUpdate().pcName + ", the widest, below " +
                                  std::to_string(static_cast<long long>(TIMED_CHOICE_CELLS)) +
                                  " table cells)");
}

// The whole solver with each update, every step wherever it applies, where
// the sweep cuts the rows into tiles.
void benchSolverWithUpdate(benchmark::State& rState, RowUpdate pfUpdate, Int iNumber, Int iCapacity)
{
  const Instance         cInstance = makeBenchInstance(iNumber, iCapacity, 3.0);
  const KnapsackSettings cSettings = everyStep(STEP_ALWAYS, pfUpdate);
  std::vector<Int>       aiDecision(iNumber);
  for (auto _ : rState)
  {
    if (!solveKnapsackWithSettings(cSettings, iNumber, cInstance.aiWeight.data(),
                                   cInstance.aiPrice.data(), iCapacity, aiDecision.data(), nullptr))
    {
      rState.SkipWithError("out of memory");
    }
    benchmark::DoNotOptimize(aiDecision.data());
  }
  setCellRate(rState, static_cast<double>(iNumber) * (iCapacity + 1));
}

// The two layers, 3,000 and 100,000 candidates near the largest
// capacity; the portable update only on the smaller (it takes half a minute
// a run on the larger).
void registerSolverPerUpdate(bool bSmoke)
{
  const struct
  {
    Int  iNumber;
    Int  iCapacity;
    bool bPortableToo;
  } acSizes[] = {{300, 65536, true}, {3000, 262144, true}, {100000, 262144, false}};
  for (const auto& rcSize : acSizes)
  {
    for (Int i = 0; i < g_iRowUpdates; i++)
    {
      const RowUpdateEntry& rcUpdate = g_acRowUpdates[i];
      if ((bSmoke != (rcSize.iNumber == 300)) || !rcUpdate.pfRuns() ||
          (!rcSize.bPortableToo && rcUpdate.pfUpdate == updateRowPortable))
      {
        continue;
      }
      benchmark::RegisterBenchmark(
          ("SolverWith/" + std::string(rcUpdate.pcName) + "/" + std::to_string(rcSize.iNumber) +
           "/" + std::to_string(rcSize.iCapacity) + "/load3")
              .c_str(),
          benchSolverWithUpdate, rcUpdate.pfUpdate, rcSize.iNumber, rcSize.iCapacity)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
}

typedef bool (*Solver)(Int, const Int*, const Int*, Int, Int*);

bool solveAsTheAnalyser(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                        Int* piDecision)
{
  return solveKnapsack(iNumber, piWeight, piPrice, iCapacity, piDecision);
}

// The table alone, every bit held in one pass, without the steps before it.
bool solveInOnePass(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                    Int* piDecision)
{
  return solveKnapsackWithSettings(
      holding(tableAlone(), KNAPSACK_BIT_BYTES, KNAPSACK_KEPT_BYTES, iNumber), iNumber, piWeight,
      piPrice, iCapacity, piDecision, nullptr);
}

bool solveWithFullTable(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                        Int* piDecision)
{
  return fullTableKnapsack(iNumber, piWeight, piPrice, iCapacity, piDecision);
}

void benchSolver(benchmark::State& rState, Solver pfSolve, Int iNumber, Int iCapacity, double dLoad)
{
  const Instance   cInstance = makeBenchInstance(iNumber, iCapacity, dLoad);
  std::vector<Int> aiDecision(iNumber);
  for (auto _ : rState)
  {
    if (!pfSolve(iNumber, cInstance.aiWeight.data(), cInstance.aiPrice.data(), iCapacity,
                 aiDecision.data()))
    {
      rState.SkipWithError("out of memory");
    }
    benchmark::DoNotOptimize(aiDecision.data());
  }
  setCellRate(rState, static_cast<double>(iNumber) * (iCapacity + 1));
}

// ----- the gates: each step against what would run without it

// The distinct (weight, price) pairs of an instance.
Int pairsOf(const Instance& rcInstance)
{
  std::vector<std::pair<Int, Int>> aPairs;
  for (size_t k = 0; k < rcInstance.aiWeight.size(); k++)
  {
    aPairs.push_back({rcInstance.aiWeight[k], rcInstance.aiPrice[k]});
  }
  std::sort(aPairs.begin(), aPairs.end());
  return static_cast<Int>(std::unique(aPairs.begin(), aPairs.end()) - aPairs.begin());
}

// iNumber items of weights 1 to iMaxWeight and price 3 x weight, at a third
// of their weight; with bOdd, the middle item's price one more.
Instance oneRatioInstance(Int iNumber, Int iMaxWeight, bool bOdd)
{
  std::mt19937                       cGenerator(static_cast<unsigned>(iNumber) + 11u);
  std::uniform_int_distribution<Int> cWeight(1, iMaxWeight);
  Instance                           cInstance{{}, {}, 0};
  long long                          llWeight = 0;
  for (Int k = 0; k < iNumber; k++)
  {
    cInstance.aiWeight.push_back(cWeight(cGenerator));
    cInstance.aiPrice.push_back(3 * cInstance.aiWeight.back() + (bOdd && k == iNumber / 2 ? 1 : 0));
    llWeight += cInstance.aiWeight.back();
  }
  cInstance.iCapacity = static_cast<Int>(std::min<long long>(KNAPSACK_MAX_CAPACITY, llWeight / 3));
  return cInstance;
}

void benchSteps(benchmark::State& rState, KnapsackSettings cSettings, Instance cInstance)
{
  const Int        iNumber = static_cast<Int>(cInstance.aiWeight.size());
  std::vector<Int> aiDecision(iNumber);
  cSettings.pfUpdate = selectRowUpdate(static_cast<double>(iNumber) * (cInstance.iCapacity + 1));
  for (auto _ : rState)
  {
    if (!solveKnapsackWithSettings(cSettings, iNumber, cInstance.aiWeight.data(),
                                   cInstance.aiPrice.data(), cInstance.iCapacity, aiDecision.data(),
                                   nullptr))
    {
      rState.SkipWithError("out of memory");
    }
    benchmark::DoNotOptimize(aiDecision.data());
  }
  setCellRate(rState, static_cast<double>(iNumber) * (cInstance.iCapacity + 1));
}

// A step's name in a benchmark's: words joined by '_'.
std::string stepLabel(Int iStep)
{
  std::string strLabel = g_acKnapsackSteps[iStep].pcName;
  std::replace(strLabel.begin(), strLabel.end(), ' ', '_');
  return strLabel;
}

void registerGate(const std::string& strName, KnapsackSettings cSettings,
                  const Instance& rcInstance)
{
  benchmark::RegisterBenchmark(("Gate/" + strName).c_str(), benchSteps, cSettings, rcInstance)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

// Pairs: the rule of identical items first against the bounds first, then
// the rule on what they leave, on instances at capacity 262144 whose
// weights sum to three times it: the more items, the smaller their weights
// and prices, the fewer distinct pairs per item (3,000 items: about one
// pair each; 100,000: one per hundred). One price per weight: the subset
// sum against the table, and one odd item, where the table decides.
void registerGates(bool bSmoke)
{
  const std::vector<Int> aiItems = bSmoke
                                       ? std::vector<Int>{300, 3000}
                                       : std::vector<Int>{3000, 6000, 12000, 25000, 50000, 100000};
  for (Int iItems : aiItems)
  {
    const Instance    cInstance = makeBenchInstance(iItems, 262144, 3.0);
    const std::string strSize =
        std::to_string(iItems) + "/pairs" + std::to_string(pairsOf(cInstance));
    // The rule of identical items wherever it pays at one pair an item, no
    // bounds; or the bounds always, then the rule on what they leave.
    KnapsackSettings cGroupsFirst = asSolveKnapsack();
    cGroupsFirst.iPairShare = 1;
    cGroupsFirst.aeUse[stepNamed("core")] = STEP_NEVER;
    cGroupsFirst.aeUse[stepNamed("bounds")] = STEP_NEVER;
    KnapsackSettings cBoundsFirst = asSolveKnapsack();
    cBoundsFirst.aeUse[stepNamed("core")] = STEP_NEVER;
    cBoundsFirst.aeUse[stepNamed("identical items")] = STEP_NEVER;
    cBoundsFirst.aeUse[stepNamed("bounds")] = STEP_ALWAYS;
    registerGate("pairs/identical_items_first/" + strSize, cGroupsFirst, cInstance);
    registerGate("pairs/bounds_first/" + strSize, cBoundsFirst, cInstance);
    registerGate("pairs/as_solveKnapsack/" + strSize, asSolveKnapsack(), cInstance);
  }
  // Cells: each step of the table alone and every step wherever it applies,
  // against the table alone, around the table cells from which
  // solveKnapsack runs the steps (2^20).
  for (const auto& rcSize : std::vector<std::pair<Int, Int>>{
           {64, 4095}, {256, 4095}, {1024, 4095}, {64, 16383}, {256, 16383}, {1024, 16383}})
  {
    const Instance    cInstance = makeBenchInstance(rcSize.first, rcSize.second, 3.0);
    const std::string strSize = std::to_string(rcSize.first) + "/" + std::to_string(rcSize.second);
    for (Int iStep = 0; iStep < KNAPSACK_STEPS; iStep++)
    {
      registerGate("cells/" + stepLabel(iStep) + "_alone/" + strSize, stepAlone(iStep), cInstance);
    }
    registerGate("cells/every_step/" + strSize, everyStep(STEP_ALWAYS), cInstance);
  }
  for (Int iMaxWeight : {4, 64, 2048})
  {
    const Int         iNumber = bSmoke ? 300 : 3000;
    const std::string strSize = std::to_string(iNumber) + "/weights" + std::to_string(iMaxWeight);
    registerGate("one_ratio/subset_sum/" + strSize, stepAlone(stepNamed("subset sum")),
                 oneRatioInstance(iNumber, iMaxWeight, false));
    registerGate("one_ratio/table/" + strSize, tableAlone(),
                 oneRatioInstance(iNumber, iMaxWeight, false));
    registerGate("one_ratio_and_one_odd/as_solveKnapsack/" + strSize, asSolveKnapsack(),
                 oneRatioInstance(iNumber, iMaxWeight, true));
  }
}

void registerAll(bool bSmoke)
{
  registerRowUpdates(bSmoke);
  registerSolverPerUpdate(bSmoke);
  registerGates(bSmoke);

  const struct
  {
    const char* pcName;
    Solver      pfSolve;
    Int         iNumber;
    Int         iCapacity;
    double      dLoad;
    bool        bSmoke;
  } acCases[] = {
      // Candidates' weights three times the capacity, as in the generated analyser inputs.
      {"Solver/3000/262144/load3", solveAsTheAnalyser, 3000, 262144, 3.0, false},
      {"OnePass/3000/262144/load3", solveInOnePass, 3000, 262144, 3.0, false},
      {"FullTable/3000/262144/load3", solveWithFullTable, 3000, 262144, 3.0, false},
      // Every item about half the capacity: no capacity is out of reach anywhere.
      {"Solver/3000/262144/load1500", solveAsTheAnalyser, 3000, 262144, 1500.0, false},
      {"FullTable/3000/262144/load1500", solveWithFullTable, 3000, 262144, 1500.0, false},
      {"Solver/100000/262144/load3", solveAsTheAnalyser, 100000, 262144, 3.0, false},
      {"OnePass/100000/262144/load3", solveInOnePass, 100000, 262144, 3.0, false},
      {"Solver/300/65536/load3", solveAsTheAnalyser, 300, 65536, 3.0, true},
      {"FullTable/300/65536/load3", solveWithFullTable, 300, 65536, 3.0, true},
  };
  for (const auto& rcCase : acCases)
  {
    if (bSmoke && !rcCase.bSmoke)
    {
      continue;
    }
    benchmark::RegisterBenchmark(rcCase.pcName, benchSolver, rcCase.pfSolve, rcCase.iNumber,
                                 rcCase.iCapacity, rcCase.dLoad)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}
} // namespace

int main(int argc, char** argv)
{
  bool bSmoke = false;
  int  iKept = 1;
  for (int i = 1; i < argc; i++)
  {
    if (strcmp(argv[i], "--smoke") == 0)
    {
      bSmoke = true;
      continue;
    }
    argv[iKept++] = argv[i];
  }
  argc = iKept;
  registerAll(bSmoke);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
  {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
