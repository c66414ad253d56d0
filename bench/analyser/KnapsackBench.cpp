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

void benchRowUpdate(benchmark::State& rState, RowUpdate pfUpdate, size_t uiCells)
{
  std::vector<Int> aiRow(uiCells);
  for (size_t c = 0; c < uiCells; c++)
  {
    aiRow[c] = static_cast<Int>(c / 3);
  }
  std::vector<UChar> aucBits(uiCells / 8);
  for (auto _ : rState)
  {
    pfUpdate(aiRow.data(), 0, uiCells, 1000, 1, aucBits.data());
    benchmark::DoNotOptimize(aiRow.data());
    benchmark::ClobberMemory();
  }
  setCellRate(rState, static_cast<double>(uiCells));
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
  const std::vector<size_t> auiCells =
      bSmoke ? std::vector<size_t>{4096} : std::vector<size_t>{4096, 262144};
  for (size_t uiCells : auiCells)
  {
    for (Int i = 0; i < g_iRowUpdates; i++)
    {
      const RowUpdateEntry& rcUpdate = g_acRowUpdates[i];
      if (rcUpdate.pfRuns())
      {
        benchmark::RegisterBenchmark(
            ("RowUpdate/" + std::string(rcUpdate.pcName) + "/" + std::to_string(uiCells)).c_str(),
            benchRowUpdate, rcUpdate.pfUpdate, uiCells);
      }
    }
  }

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
