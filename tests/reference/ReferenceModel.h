#ifndef DRAV_REFERENCE_REFERENCEMODEL_H
#define DRAV_REFERENCE_REFERENCEMODEL_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "KnapsackInstance.h"

// The analyser's behaviour written out plainly, step by step as its
// documentation states it, without any of the product's code or speed: the
// second opinion that tests and fuzz targets compare the program with. It
// covers the checks of the settings and the file label, reading the bit
// count files, deciding every enhancement layer
// (budget, walk, warning, scaling, knapsack, carrying forward), the report
// and the decision lists, and the refusals of values outside 32 bits.
namespace reference
{
typedef std::pair<int32_t, int32_t> BitPair; ///< (with, without) inter-layer prediction

// The settings a run decides by, as the configuration gives them.
struct Settings
{
  uint32_t              uiFrameNum = 0;
  uint32_t              uiInFps = 0;
  std::vector<uint32_t> auiFps;  ///< per layer, base layer first
  std::vector<float>    afRatio; ///< per layer
};

// The analyser's three tables, every one indexed by layer then frame index.
struct Tables
{
  std::vector<std::vector<BitPair>> aaPairs;
  std::vector<std::vector<int32_t>> aaiDecision;
  std::vector<int32_t>              aiTotals; ///< anchor bits of layers 0 to L
};

// ----- the settings

// What the checks of the settings print, "" when they pass: the layer
// count, the frame count, then layer by layer its ratio and its rate.
std::string checkMessage(uint32_t uiLayerNum, const Settings& rcSettings);

// The name with the label just before its last '.', or at its end.
std::string labelled(const std::string& strName, const std::string& strLabel);

// ----- the bit count files

// What one file gives: its text, or a folder in its place (which opens and
// fails on every read).
struct DataFile
{
  std::string strText;
  bool        bFolder = false;
};

struct ReadOutcome
{
  Tables      cTables;
  std::string strOut; ///< standard output of the reading
  bool        bOK = true;
};

// Every layer's (with, without) files read at the layer's step.
ReadOutcome readData(const Settings&                                   rcSettings,
                     const std::vector<std::pair<DataFile, DataFile>>& acFiles);

// ----- the layer decision

enum class Build
{
  DEBUG,  ///< ratio and anchor widened to double, multiplied, then + 0.5
  RELEASE ///< the product rounded to single precision first
};

// ratio x anchor bits + 0.5 as the build evaluates it, before truncation.
double toleranceBudget(float fRatio, int32_t iAnchorBits, Build eBuild);

struct LayerOutcome
{
  std::string           strOut;            ///< warning, report and any refusal, in order
  bool                  bDecided = false;  ///< false: refused, no list written
  int32_t               iBudget = 0;       ///< ratio x anchor bits, rounded as the build rounds it
  bool                  bTooTight = false; ///< the too-tight warning was printed
  std::vector<uint32_t> auiFrame;          ///< frame index of each candidate
  Instance              cInstance;         ///< the knapsack the layer hands over, after scaling
  int                   iShift = 0;        ///< halvings of the capacity, the weights and the prices
  std::vector<int32_t>  aiChosen;          ///< the knapsack's answer per candidate
  long long             llWithMA = 0;      ///< the report's sums
  long long             llWithoutMA = 0;   ///< the same
  std::string           strList;           ///< the decision list file's text
};

struct RunOutcome
{
  std::vector<LayerOutcome> acLayers; ///< layers 1 up to the first refused one
  Tables                    cTables;  ///< as the last layer decided left them
  bool                      bOK = true;
  std::string               out() const; ///< every layer's output, in order
};

// Layers 1 to the last, in order, from the tables as read; stops at the
// first layer that is refused.
RunOutcome decideLayers(const Settings& rcSettings, Tables cTables, Build eBuild);

// The build this code is compiled as.
Build thisBuild();

// ----- the report

// The layer report's nine lines; the percentages in single precision.
std::string reportText(int iLayer, int32_t iAnchorBits, float fRatio, int32_t iWithMA,
                       int32_t iWithoutMA);

} // namespace reference

#endif
