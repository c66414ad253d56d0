// The analyser's run phase by phase, for the benchmark: reading the bit
// count files, then per layer the walk over its pictures, the knapsack's
// reduction (bounds and identical items), its forward pass and trace-back,
// the rest of the decision (the one pass of the report's sums and carrying
// forward, and the report), and writing the layer's list; and how the
// knapsack decided its candidates.
//   PhaseTimes CONFIG
// The run's own output goes to standard output as the program's would; the
// phases go to standard error, one line each:
//   read SECONDS
//   layer L candidates K capacity C walk S reduce S solve S trace S rest S write S
//       ways price0 N heavy N weight0 N bound N group N table N subsetsum N
// The steps are the program's own, in its order, each run once: the
// knapsack with its profile, where the program runs it without.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "DRAVAnalyser.h"
#include "DRAVParameters.h"
#include "knapsack/SolverSettings.h"

namespace
{
// An analyser whose steps are called one by one.
class PhaseAnalyser : public DRAVAnalyser
{
public:
  explicit PhaseAnalyser(DRAVParameters* pcParameters) { m_pcDRAVParameters = pcParameters; }
  ~PhaseAnalyser() { xUninitData(); }
  PhaseAnalyser(const PhaseAnalyser&) = delete;
  PhaseAnalyser& operator=(const PhaseAnalyser&) = delete;

  bool read()
  {
    const auto cStart = std::chrono::steady_clock::now();
    const bool bRead = xInitData() == Err::m_nOK && xReadData() == Err::m_nOK;
    fprintf(stderr, "read %.6f\n", secondsSince(cStart));
    return bRead;
  }

  bool layer(int iLayer)
  {
    const auto    cStart = std::chrono::steady_clock::now();
    LayerDecision cDecision;
    if (xWeighPictures(iLayer, cDecision) != Err::m_nOK)
    {
      return false;
    }
    if (cDecision.m_bTooTight)
    {
      printf("\n Warning : The constrain is too tight on layer %d\n", iLayer);
    }
    if (xScaleCandidates(iLayer, cDecision) != Err::m_nOK)
    {
      return false;
    }
    const double dWalk = secondsSince(cStart);
    const Int    iIndex = cDecision.m_iCandidates;
    const Int    iCapacity = cDecision.m_iCapacity;

    KnapsackProfile          cProfile = {};
    std::vector<KnapsackWay> aeWay(iIndex);
    if (iIndex > 0)
    {
      KnapsackSettings cSettings =
          solveKnapsackSettings(static_cast<double>(iIndex) * (static_cast<double>(iCapacity) + 1));
      cSettings.pcProfile = &cProfile;
      const auto cKnapsack = std::chrono::steady_clock::now();
      if (!solveKnapsackWithSettings(cSettings, iIndex, cDecision.m_aiWeight.get(),
                                     cDecision.m_aiPrice.get(), iCapacity,
                                     cDecision.m_aiChosen.get(), nullptr, aeWay.data()))
      {
        return false;
      }
      // The time outside the three phases (gathering the open items, ways) counts as the solve.
      cProfile.dSolveSeconds +=
          secondsSince(cKnapsack) -
          (cProfile.dReduceSeconds + cProfile.dSolveSeconds + cProfile.dTraceSeconds);
    }
    const auto cRest = std::chrono::steady_clock::now();
    xStoreChoices(iLayer, cDecision);
    long long allSums[2] = {0, 0};
    CarryStop cStop;
    xSumAndCarry(iLayer, true, allSums, cStop);
    if (xPrintSums(iLayer, allSums[0], allSums[1]) != Err::m_nOK ||
        xRefuseCarry(iLayer, cStop) != Err::m_nOK)
    {
      return false;
    }
    const double dRest = secondsSince(cRest);
    const auto   cWrite = std::chrono::steady_clock::now();
    if (xDumpLayer(iLayer) != Err::m_nOK)
    {
      return false;
    }
    const double dWrite = secondsSince(cWrite);

    long long allWays[KNAPSACK_WAYS] = {0};
    for (KnapsackWay eWay : aeWay)
    {
      allWays[eWay]++;
    }
    fprintf(stderr,
            "layer %d candidates %d capacity %d walk %.6f reduce %.6f solve %.6f trace %.6f rest "
            "%.6f write %.6f ways price0 %lld heavy %lld weight0 %lld bound %lld group %lld "
            "table %lld subsetsum %lld\n",
            iLayer, iIndex, iCapacity, dWalk, cProfile.dReduceSeconds, cProfile.dSolveSeconds,
            cProfile.dTraceSeconds, dRest, dWrite, allWays[KNAPSACK_PRICE_ZERO],
            allWays[KNAPSACK_TOO_HEAVY], allWays[KNAPSACK_WEIGHT_ZERO], allWays[KNAPSACK_BY_BOUND],
            allWays[KNAPSACK_BY_GROUP], allWays[KNAPSACK_BY_TABLE],
            allWays[KNAPSACK_BY_SUBSET_SUM]);
    return true;
  }
};
} // namespace

int main(int argc, char** argv)
{
  setvbuf(stdout, nullptr, _IONBF, 0);
  DRAVParameters* pcParameters = nullptr;
  if (argc != 2 || DRAVParameters::create(pcParameters) != Err::m_nOK ||
      pcParameters->init(argc, argv) != Err::m_nOK)
  {
    fprintf(stderr, "usage: PhaseTimes CONFIG (a configuration that passes the checks)\n");
    return 2;
  }
  bool bRun = true;
  {
    PhaseAnalyser cAnalyser(pcParameters);
    bRun = cAnalyser.read();
    for (UInt uiLayer = 1; bRun && uiLayer < pcParameters->getLayerNum(); uiLayer++)
    {
      bRun = cAnalyser.layer(static_cast<int>(uiLayer));
    }
  }
  pcParameters->destroy();
  return bRun ? 0 : 1;
}
