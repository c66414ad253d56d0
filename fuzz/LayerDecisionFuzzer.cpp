// Fuzz target: the whole layer decision (classification, budget, scaling,
// knapsack, report, carrying forward, decision lists) on small fuzzed
// configurations and bit tables.
// Input: bytes read from the front (ByteReader): layer count, rates, frame
// count, ratios, then the pairs of every picture of every layer.
//
// The product and the reference model run on the same tables; compared byte
// for byte: standard output, every decision list (and that a refused layer
// and those above it have none), the decision table and the pairs carried
// forward, and what go returned. Checked besides, what the model does not
// state: the candidates chosen fit the capacity, the optimised solvers give
// the full table's choice, and an exhaustive search over small instances
// finds no better price and no tie that an earlier picture should have lost.
// The debug build, where a refusal aborts, runs only the layers the model
// decides. DRAVInspect's table on the same tables must give the model's
// lists, budgets, halvings, warnings and sums, in both builds.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "DecisionTable.h"
#include "ExhaustiveKnapsack.h"
#include "FullTableKnapsack.h"
#include "FuzzSupport.h"
#include "InspectTable.h"
#include "Probes.h"
#include "ReferenceModel.h"
#include "Scenario.h"
#include "SolverRuns.h"
#include "knapsack/Knapsack.h"

namespace
{
using reference::BitPair;

struct Run
{
  reference::Settings cSettings;
  reference::Tables   cTables;         ///< as the data files gave them
  Int                 iBlockItems = 1; ///< for the blocked solver
};

// Ratios that pass the checks: mostly ordinary ones, sometimes any float
// that does not compare below 1.0 (NaN, infinity, huge values included).
float fuzzedRatio(ByteReader& rcInput)
{
  const uint32_t uiKind = rcInput.below(8);
  if (uiKind < 6)
  {
    return 1.0f + static_cast<float>(rcInput.below(256)) / 128.0f;
  }
  if (uiKind == 6)
  {
    const int32_t iBits = rcInput.int32();
    float         fRatio;
    memcpy(&fRatio, &iBits, sizeof(fRatio));
    return fRatio < 1.0f ? 1.0f + std::fabs(fRatio) : fRatio;
  }
  const float afSpecial[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), 1e10f, 1.05f, 16.0f};
  return afSpecial[rcInput.below(5)];
}

// Small values, so that ties, zeros and negative deltas are common and the
// knapsack stays small; in a quarter of the runs large ones too, for the
// scaling and the 32-bit limits.
Int fuzzedBits(ByteReader& rcInput, uint32_t uiScale)
{
  if (uiScale < 2)
  {
    return static_cast<Int>(rcInput.below(64));
  }
  if (uiScale == 2)
  {
    return static_cast<Int>(rcInput.below(4096)) - 512;
  }
  switch (rcInput.below(4))
  {
  case 0:
    return static_cast<Int>(rcInput.below(64));
  case 1:
    return static_cast<Int>(rcInput.below(1u << 20));
  case 2:
    return static_cast<Int>(rcInput.below(1u << 30));
  default:
    return rcInput.int32();
  }
}

// The layer's two data files holding the fuzzed values, one per picture.
std::pair<reference::DataFile, reference::DataFile> dataFilesOf(const std::vector<BitPair>& aPairs)
{
  std::pair<reference::DataFile, reference::DataFile> cFiles;
  for (const BitPair& rPair : aPairs)
  {
    cFiles.first.strText += std::to_string(rPair.first) + "\n";
    cFiles.second.strText += std::to_string(rPair.second) + "\n";
  }
  return cFiles;
}

// False when the data reader would refuse the tables (an anchor total
// outside 32 bits).
bool decodeRun(ByteReader& rcInput, Run& rcRun)
{
  reference::Settings& rcSettings = rcRun.cSettings;
  const UInt           uiLayers = 2 + rcInput.below(3);
  rcSettings.auiFps.push_back(1 + rcInput.below(2));
  for (UInt uiLayer = 1; uiLayer < uiLayers; uiLayer++)
  {
    rcSettings.auiFps.push_back(rcSettings.auiFps.back() * (1 + rcInput.below(3)));
  }
  rcSettings.uiInFps = rcSettings.auiFps.back() * (1 + rcInput.below(2));
  rcSettings.uiFrameNum = 1 + rcInput.below(24);
  for (UInt uiLayer = 0; uiLayer < uiLayers; uiLayer++)
  {
    rcSettings.afRatio.push_back(fuzzedRatio(rcInput));
  }
  const uint32_t                                                   uiScale = rcInput.below(4);
  std::vector<std::pair<reference::DataFile, reference::DataFile>> acFiles;
  for (UInt uiLayer = 0; uiLayer < uiLayers; uiLayer++)
  {
    std::vector<BitPair> aPictures;
    const UInt           uiStep = rcSettings.uiInFps / rcSettings.auiFps[uiLayer];
    for (UInt uiFrame = 0; uiFrame < rcSettings.uiFrameNum; uiFrame += uiStep)
    {
      const Int iWith = fuzzedBits(rcInput, uiScale);
      aPictures.emplace_back(iWith, fuzzedBits(rcInput, uiScale));
    }
    acFiles.push_back(dataFilesOf(aPictures));
  }
  rcRun.iBlockItems = 1 + static_cast<Int>(rcInput.below(24));
  const reference::ReadOutcome cRead = reference::readData(rcSettings, acFiles);
  rcRun.cTables = cRead.cTables;
  return cRead.bOK;
}

std::string describe(const Run& rcRun)
{
  const reference::Settings& rcSettings = rcRun.cSettings;
  std::string                strRun = "in " + std::to_string(rcSettings.uiInFps) + " frames " +
                       std::to_string(rcSettings.uiFrameNum);
  for (size_t uiLayer = 0; uiLayer < rcSettings.auiFps.size(); uiLayer++)
  {
    char acRatio[32];
    snprintf(acRatio, sizeof(acRatio), "%.9g", static_cast<double>(rcSettings.afRatio[uiLayer]));
    strRun += "\nlayer " + std::to_string(uiLayer) + " fps " +
              std::to_string(rcSettings.auiFps[uiLayer]) + " ratio " + acRatio + ":";
    for (const BitPair& rPair : rcRun.cTables.aaPairs[uiLayer])
    {
      strRun += " (" + std::to_string(rPair.first) + "," + std::to_string(rPair.second) + ")";
    }
  }
  return strRun;
}

// ----- what the model does not state: the knapsack's answer is the best one

std::string instanceText(const reference::Instance& rcInstance)
{
  std::string strInstance =
      "capacity " + std::to_string(rcInstance.iCapacity) + ", (weight, price):";
  for (size_t k = 0; k < rcInstance.aiWeight.size(); k++)
  {
    strInstance += " (" + std::to_string(rcInstance.aiWeight[k]) + ", " +
                   std::to_string(rcInstance.aiPrice[k]) + ")";
  }
  return strInstance;
}

// The optimised solvers, whole and in blocks, give the full table's answer.
void checkSolvers(const reference::Instance& rcInstance, Int iBlockItems,
                  const std::string& strWhere)
{
  const Int        iNumber = static_cast<Int>(rcInstance.aiWeight.size());
  std::vector<Int> aiFull(iNumber, -1);
  fullTableKnapsack(iNumber, rcInstance.aiWeight.data(), rcInstance.aiPrice.data(),
                    rcInstance.iCapacity, aiFull.data());
  std::vector<Int> aiFast(iNumber, -1);
  FUZZ_CHECK(solveKnapsack(iNumber, rcInstance.aiWeight.data(), rcInstance.aiPrice.data(),
                           rcInstance.iCapacity, aiFast.data()),
             "solver memory");
  const Int              iBlock = std::min(iBlockItems, iNumber);
  bool                   bSolved = false;
  const std::vector<Int> aiBlocks = solveWith(
      holding(tableAlone(), KNAPSACK_BIT_BYTES, KNAPSACK_KEPT_BYTES, iBlock), rcInstance, bSolved);
  FUZZ_CHECK(bSolved, "solver memory");
  FUZZ_CHECK(aiFast == aiFull, "solveKnapsack differs from the full table: " + strWhere);
  FUZZ_CHECK(aiBlocks == aiFull,
             "blocks of " + std::to_string(iBlock) + " differ from the full table: " + strWhere);
}

// Every subset tried: the choice fits, no subset that fits has a higher
// price, and, from the first candidate on, a candidate is taken only when no
// best subset agreeing with the choices before it leaves it out.
void checkByExhaustion(const reference::Instance& rcInstance, const std::vector<Int>& aiChosen,
                       const std::string& strWhere)
{
  const size_t uiNumber = aiChosen.size();
  if (uiNumber > 14)
  {
    return;
  }
  size_t uiChosen = 0;
  for (size_t k = 0; k < uiNumber; k++)
  {
    uiChosen |= aiChosen[k] == 1 ? size_t(1) << k : 0;
  }
  const std::vector<long long> allPrice = reference::subsetPrices(rcInstance);
  FUZZ_CHECK(allPrice[uiChosen] >= 0, "the choice fits the capacity: " + strWhere);
  FUZZ_CHECK(allPrice[uiChosen] == reference::bestPrice(allPrice),
             "the choice has the best price: " + strWhere);
  const std::vector<int32_t> aiExhaustive = reference::exhaustiveKnapsack(rcInstance);
  for (size_t k = 0; k < uiNumber; k++)
  {
    FUZZ_CHECK(aiChosen[k] == aiExhaustive[k],
               "ties go to the later pictures, candidate " + std::to_string(k) + ": " + strWhere);
  }
}

// ----- the product

std::string listPath(UInt uiLayer)
{
  return privateFile(decisionsName(uiLayer));
}

void loadRun(ParametersProbe& rcParameters, AnalyserProbe& rcAnalyser, const Run& rcRun)
{
  const reference::Settings&   rcSettings = rcRun.cSettings;
  std::vector<LayerParameters> acLayers(rcSettings.auiFps.size());
  for (size_t uiLayer = 0; uiLayer < acLayers.size(); uiLayer++)
  {
    acLayers[uiLayer].m_uiFps = rcSettings.auiFps[uiLayer];
    acLayers[uiLayer].m_fTolerableRatio = rcSettings.afRatio[uiLayer];
    acLayers[uiLayer].m_strOutputFile = listPath(static_cast<UInt>(uiLayer));
  }
  rcParameters.set(rcSettings.uiFrameNum, rcSettings.uiInFps, acLayers);
  FUZZ_CHECK(rcAnalyser.xInitData() == Err::m_nOK, "tables allocated");
  for (UInt uiLayer = 0; uiLayer < acLayers.size(); uiLayer++)
  {
    for (UInt uiFrame = 0; uiFrame < rcSettings.uiFrameNum; uiFrame++)
    {
      const BitPair& rPair = rcRun.cTables.aaPairs[uiLayer][uiFrame];
      rcAnalyser.setBits(uiLayer, uiFrame, rPair.first, rPair.second);
    }
    rcAnalyser.setTotalBits(uiLayer, rcRun.cTables.aiTotals[uiLayer]);
  }
}

// go in the release build; in the debug build, where a refusal aborts, the
// layers one by one as go runs them, up to the first that the model refuses.
bool runProduct(AnalyserProbe& rcAnalyser, const reference::RunOutcome& rcModel)
{
#ifdef NDEBUG
  (void)rcModel;
  return rcAnalyser.go() == Err::m_nOK;
#else
  for (size_t uiLayer = 1; uiLayer <= rcModel.acLayers.size(); uiLayer++)
  {
    if (!rcModel.acLayers[uiLayer - 1].bDecided)
    {
      return false;
    }
    FUZZ_CHECK(rcAnalyser.xProcessLayer(static_cast<int>(uiLayer)) == Err::m_nOK, "layer decided");
    FUZZ_CHECK(rcAnalyser.xDumpLayer(static_cast<int>(uiLayer)) == Err::m_nOK, "list written");
  }
  return true;
#endif
}

// Standard output of the layers the product ran.
std::string expectedOut(const reference::RunOutcome& rcModel)
{
#ifdef NDEBUG
  return rcModel.out();
#else
  std::string strOut;
  for (const reference::LayerOutcome& rcLayer : rcModel.acLayers)
  {
    strOut += rcLayer.bDecided ? rcLayer.strOut : "";
  }
  return strOut;
#endif
}

void compareTables(const AnalyserProbe& rcAnalyser, const Run& rcRun,
                   const reference::RunOutcome& rcModel, const std::string& strRun)
{
  const reference::Settings& rcSettings = rcRun.cSettings;
  for (UInt uiLayer = 0; uiLayer <= rcModel.acLayers.size(); uiLayer++)
  {
    const bool bDecided = uiLayer == 0 || rcModel.acLayers[uiLayer - 1].bDecided;
    for (UInt uiFrame = 0; uiFrame < rcSettings.uiFrameNum && bDecided; uiFrame++)
    {
      const BitPair&    rPair = rcModel.cTables.aaPairs[uiLayer][uiFrame];
      const std::string strAt =
          "layer " + std::to_string(uiLayer) + " frame " + std::to_string(uiFrame) + "\n" + strRun;
      FUZZ_CHECK(rcAnalyser.bits(uiLayer, uiFrame, 0) == rPair.first &&
                     rcAnalyser.bits(uiLayer, uiFrame, 1) == rPair.second,
                 "pairs carried forward: " + strAt);
      FUZZ_CHECK(rcAnalyser.decision(uiLayer, uiFrame) ==
                     rcModel.cTables.aaiDecision[uiLayer][uiFrame],
                 "decisions: " + strAt);
    }
  }
}

void compareLists(const Run& rcRun, const reference::RunOutcome& rcModel, const std::string& strRun)
{
  FUZZ_CHECK(!fileExists(listPath(0)), "no list for the base layer");
  for (UInt uiLayer = 1; uiLayer < rcRun.cSettings.auiFps.size(); uiLayer++)
  {
    const bool bWritten =
        uiLayer <= rcModel.acLayers.size() && rcModel.acLayers[uiLayer - 1].bDecided;
    const std::string strWhere = "list of layer " + std::to_string(uiLayer) + "\n" + strRun;
    FUZZ_CHECK(fileExists(listPath(uiLayer)) == bWritten,
               "a list exactly for a decided layer: " + strWhere);
    if (bWritten)
    {
      FUZZ_CHECK(readFile(listPath(uiLayer)) == rcModel.acLayers[uiLayer - 1].strList,
                 printable(readFile(listPath(uiLayer))) + "\n" + strWhere);
    }
  }
}

void checkKnapsacks(const Run& rcRun, const reference::RunOutcome& rcModel,
                    const std::string& strRun)
{
  for (size_t uiLayer = 1; uiLayer <= rcModel.acLayers.size(); uiLayer++)
  {
    const reference::LayerOutcome& rcLayer = rcModel.acLayers[uiLayer - 1];
    if (!rcLayer.bDecided || rcLayer.aiChosen.empty())
    {
      continue;
    }
    const std::string strWhere =
        "layer " + std::to_string(uiLayer) + ", " + instanceText(rcLayer.cInstance) + "\n" + strRun;
    checkSolvers(rcLayer.cInstance, rcRun.iBlockItems, strWhere);
    checkByExhaustion(rcLayer.cInstance, rcLayer.aiChosen, strWhere);
  }
}

// ----- the companion

void compareSummary(const TableRow& rcSummary, const reference::LayerOutcome& rcLayer,
                    const std::string& strWhere)
{
  FUZZ_CHECK(!rcSummary.empty(), "a summary row: " + strWhere);
  const reference::Instance& rcInstance = rcLayer.cInstance;
  FUZZ_CHECK(rcSummary.at("budget") == std::to_string(rcLayer.iBudget) &&
                 rcSummary.at("capacity") == std::to_string(rcInstance.iCapacity) &&
                 rcSummary.at("shift") == std::to_string(rcLayer.iShift) &&
                 rcSummary.at("warning") == (rcLayer.bTooTight ? "1" : "0"),
             "budget, capacity, halvings and warning: " + strWhere);
  FUZZ_CHECK(rcSummary.at("with_ma") == std::to_string(rcLayer.llWithMA) &&
                 rcSummary.at("without_ma") == std::to_string(rcLayer.llWithoutMA),
             "the report's sums: " + strWhere);
}

// DRAVInspect's table from the same tables, through the analyser's steps
// that print nothing: it runs the layer the model refuses too, in both
// builds, and stops there with one detail line on standard error. Its
// decisions are the lists of the layers the model decides.
void checkCompanion(const Run& rcRun, const reference::RunOutcome& rcModel,
                    const std::string& strRun)
{
  ParametersProbe cParameters;
  AnalyserProbe   cAnalyser(&cParameters);
  loadRun(cParameters, cAnalyser, rcRun);
  const std::string strPath = privateFile("table.tsv");
  FILE*             pTable = fopen(strPath.c_str(), "w");
  FUZZ_CHECK(pTable != nullptr, strPath);
  OutputCapture    cOutput(true);
  AnalyserRunProbe cCompanion(&cParameters, &cAnalyser);
  const bool       bOK = writeDecisionTable(pTable, cCompanion) == Err::m_nOK;
  fclose(pTable);
  const std::string strErr = cOutput.err();
  FUZZ_CHECK(cOutput.out().empty(), "the table goes to its own stream: " + strRun);
  FUZZ_CHECK(bOK == rcModel.bOK, "the table stops exactly at a refused layer: " + strRun);
  FUZZ_CHECK(strErr.empty() == rcModel.bOK &&
                 (strErr.empty() || strErr.find('\n') == strErr.size() - 1),
             "one detail line for a refusal: " + printable(strErr) + "\n" + strRun);

  // A layer refused while it is carried forward has printed its report, and
  // keeps its rows as well.
  const std::vector<TableRow>    acRows = readTable(readFile(strPath));
  const std::vector<std::string> astrLists = listsOfTable(acRows);
  size_t                         uiReported = 0;
  for (const reference::LayerOutcome& rcLayer : rcModel.acLayers)
  {
    uiReported += rcLayer.strOut.find(" Layer : ") != std::string::npos ? 1 : 0;
  }
  FUZZ_CHECK(astrLists.size() == uiReported, "a layer's rows exactly with its report: " + strRun);
  for (size_t uiLayer = 1; uiLayer <= uiReported; uiLayer++)
  {
    const reference::LayerOutcome& rcLayer = rcModel.acLayers[uiLayer - 1];
    const std::string strWhere = "companion, layer " + std::to_string(uiLayer) + "\n" + strRun;
    FUZZ_CHECK(!rcLayer.bDecided || astrLists[uiLayer - 1] == rcLayer.strList,
               printable(astrLists[uiLayer - 1]) + "\n" + strWhere);
    compareSummary(summaryOfLayer(acRows, static_cast<int>(uiLayer)), rcLayer, strWhere);
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize)
{
  ByteReader cInput(pData, uiSize);
  Run        cRun;
  if (!decodeRun(cInput, cRun))
  {
    return 0;
  }
  const std::string strRun = describe(cRun);
  for (UInt uiLayer = 0; uiLayer < cRun.cSettings.auiFps.size(); uiLayer++)
  {
    removePath(listPath(uiLayer));
  }
  const reference::RunOutcome cModel =
      reference::decideLayers(cRun.cSettings, cRun.cTables, reference::thisBuild());

  ParametersProbe cParameters;
  AnalyserProbe   cAnalyser(&cParameters);
  loadRun(cParameters, cAnalyser, cRun);
  // A refused layer says why on standard error too.
  OutputCapture     cOutput(true);
  const bool        bOK = runProduct(cAnalyser, cModel);
  const std::string strOut = cOutput.out();

  const std::string strExpected = expectedOut(cModel);
  FUZZ_CHECK(strOut == strExpected,
             strRun + "\nprinted:\n" + strOut + "\nexpected:\n" + strExpected);
  FUZZ_CHECK(bOK == cModel.bOK, "go fails exactly on a refused layer: " + strRun);
  compareTables(cAnalyser, cRun, cModel, strRun);
  compareLists(cRun, cModel, strRun);
  checkKnapsacks(cRun, cModel, strRun);
  checkCompanion(cRun, cModel, strRun);
  return 0;
}
