// The knapsack in process: each row update that the processor runs, and the
// whole solver (reduction first, as the analyser calls it), the table alone
// and the full-table reference, in table cells (items x (capacity + 1)) per
// second. --smoke runs small sizes only.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "BenchInstance.h"
#include "FullTableKnapsack.h"
#include "knapsack/Knapsack.h"
#include "knapsack/RowUpdate.h"
#include "knapsack/SolverTesting.h"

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

// The whole solver with each update, where the sweep cuts the rows into tiles.
void benchSolverWithUpdate(benchmark::State& rState, RowUpdate pfUpdate, Int iNumber, Int iCapacity)
{
  const BenchInstance cInstance = makeBenchInstance(iNumber, iCapacity, 3.0);
  std::vector<Int>    aiDecision(iNumber);
  for (auto _ : rState)
  {
    if (!solveKnapsackWithRowUpdate(pfUpdate, iNumber, cInstance.aiWeight.data(),
                                    cInstance.aiPrice.data(), iCapacity, aiDecision.data()))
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

// The table alone, every bit held: what the solver was before the reduction.
bool solveInOnePass(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                    Int* piDecision)
{
  return solveKnapsackInBlocks(iNumber, piWeight, piPrice, iCapacity, piDecision, iNumber);
}

bool solveWithFullTable(Int iNumber, const Int* piWeight, const Int* piPrice, Int iCapacity,
                        Int* piDecision)
{
  return fullTableKnapsack(iNumber, piWeight, piPrice, iCapacity, piDecision);
}

void benchSolver(benchmark::State& rState, Solver pfSolve, Int iNumber, Int iCapacity, double dLoad)
{
  const BenchInstance cInstance = makeBenchInstance(iNumber, iCapacity, dLoad);
  std::vector<Int>    aiDecision(iNumber);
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

void registerAll(bool bSmoke)
{
  registerRowUpdates(bSmoke);
  registerSolverPerUpdate(bSmoke);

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
