#ifndef DRAV_ANALYSERLIBRARY_H
#define DRAV_ANALYSERLIBRARY_H

// What the analyser's companions (DRAVInspect, the encoder driver) use of
// its library: the messages, the label, the decision lists, the rules of
// shared frames and of a picture, and a configuration taken through the
// analyser's steps.
// The rest of the library's headers are its own, so that what a companion
// shows comes from the code that decides, through this one door.
#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "Err.h"
#include "Types.h"

// ----- messages on standard error

// The name the detail lines begin with, "DRAVAnalyser" unless a program that
// shares the library names itself, once, before anything is reported.
void setProgramName(const char* pcName);

// One line on standard error: the program's name, ": " and the text.
void reportDetail(const char* pcFormat, ...) __attribute__((format(printf, 1, 2)));

// The text between double quotes, every byte that is not printable ASCII
// as \xHH and a quote or backslash escaped, "..." after it when bCut: how
// the detail lines show a name or a token.
std::string quotedText(const std::string& strText, bool bCut = false);

// From then on, memory that the library cannot get ends the process with
// iStatus, right after the line "<program>: cannot allocate B bytes for
// WHAT", instead of failing the step's check: for a companion, whose debug
// build must not abort on it. DRAVAnalyser keeps its checks' statuses.
void endOnOutOfMemory(int iStatus);

// ----- file names

// The name with the label inserted before its last '.'; a name without a
// '.' gets the label at its end.
std::string insertFileLabel(const std::string& rcName, const std::string& rcLabel);

// ----- decision lists

// The largest frame count a run takes, about three days at 60 pictures per
// second: every frame index is below it.
const UInt MAX_FRAME_NUM = 1u << 24;

// The frame indices of a decision list as DRAVAnalyser writes it: whole
// numbers from 0 to MAX_FRAME_NUM - 1 in increasing order, one a line
// (any white space between them is taken), read with the reader of the bit
// count files. False, after one detail line naming the list, the value, its
// line and what is wrong, for a list that cannot be opened or read, a token
// that is no decimal integer, a number outside that range, or one that is
// not above the one before; raiFrames then holds the indices before it.
bool readDecisionList(const std::string& rstrName, std::vector<UInt>& raiFrames);

// ----- the rule of shared frames

// Whether layer L-1 has a picture at each frame index of layer L, asked in
// increasing order: at the multiples of L-1's step, which is at least L's.
// A running multiple instead of a division per picture.
class SharedFrames
{
public:
  explicit SharedFrames(UInt uiLowStep) : m_uiLowStep(uiLowStep), m_uiNext(0) {}
  bool isShared(UInt uiFrame)
  {
    if (m_uiNext < uiFrame)
    {
      m_uiNext += m_uiLowStep;
    }
    return m_uiNext == uiFrame;
  }

protected:
  UInt m_uiLowStep; ///< the step of layer L-1
  UInt m_uiNext;    ///< the smallest multiple of it not below the last frame index asked
};

// ----- the rule for one picture of an enhancement layer L, from its pair
// (slot 0: bits with, slot 1: without inter-layer prediction) and the pair
// of layer L-1 at its frame index, as that layer carried it forward: the
// walk over a layer, the report's sums, the entries carried forward and
// the companions all take it from here.

// What the walk makes of a picture.
enum PictureClass
{
  PICTURE_NOT_SHARED,   ///< layer L-1 has no picture at its frame index: it keeps its own bits
  PICTURE_FREE_TO_DROP, ///< it needs no more bits without inter-layer prediction: drops it
  PICTURE_CANDIDATE,    ///< the knapsack decides
  PICTURE_COSTS_MORE    ///< its extra bits are at least those it would save below: keeps it
};

// The bits a picture needs more without inter-layer prediction.
inline long long extraBits(const Int* piPair)
{
  return static_cast<long long>(piPair[1]) - piPair[0];
}

inline PictureClass classifyPicture(bool bShared, const Int* piPair, const Int* piLower)
{
  if (!bShared)
  {
    return PICTURE_NOT_SHARED;
  }
  const long long llExtra = extraBits(piPair);
  if (llExtra <= 0)
  {
    return PICTURE_FREE_TO_DROP;
  }
  // Equal bits keep prediction: dropping it would save nothing.
  return llExtra < piLower[1] ? PICTURE_CANDIDATE : PICTURE_COSTS_MORE;
}

// A candidate's weight: what dropping adds to the bits of layers 0 to L.
// Between 1 and the chain bits below, so an Int.
inline Int candidateWeight(const Int* piPair)
{
  return static_cast<Int>(extraBits(piPair));
}

// A candidate's price: what dropping saves in the bits layer L needs.
inline Int candidatePrice(const Int* piPair, const Int* piLower)
{
  return static_cast<Int>(piLower[1] - extraBits(piPair));
}

// What a picture adds, as it will be coded, to the two sums of the layer
// report: with MA, the bits of layers 0 to L at its frame index; without
// MA, the bits of the chain of pictures that layer L's picture needs, its
// own included.
struct PictureBits
{
  long long llWithMA;
  long long llWithoutMA;
};

inline PictureBits pictureBits(bool bShared, bool bDrops, const Int* piPair, const Int* piLower)
{
  if (!bShared)
  {
    return PictureBits{piPair[0], piPair[0]};
  }
  if (bDrops)
  {
    return PictureBits{static_cast<long long>(piPair[1]) + piLower[0], piPair[1]};
  }
  return PictureBits{static_cast<long long>(piPair[0]) + piLower[0],
                     static_cast<long long>(piPair[0]) + piLower[1]};
}

// ----- a configuration through the analyser's steps

class DRAVParameters;
class DRAVAnalyser;
struct LayerDecision;

// What deciding an enhancement layer found.
struct LayerSummary
{
  std::string m_strRatio;       ///< the tolerable ratio, as the detail lines show it
  UInt        m_uiRatioLine;    ///< the configuration line it stands on
  Int         m_iAnchorBits;    ///< layers 0 to L, every picture keeping prediction
  Int         m_iBudget;        ///< ratio × anchor bits, rounded as the build rounds it
  Int         m_iCapacity;      ///< the knapsack's, after the halvings; 0 when too tight
  Int         m_iShift;         ///< halvings of the capacity, the weights and the prices
  Int         m_iBitsWithMA;    ///< the report's sums ...
  float       m_fWithMAPercent; ///< ... and their share of the anchor, as it prints them
  Int         m_iBitsWithoutMA;
  float       m_fWithoutMAPercent;
  Bool        m_bTooTight; ///< the analyser warns that the budget is too tight
};

// One picture of a decided layer, as the analyser decided it.
struct PictureRow
{
  UInt        m_uiFrame;   ///< its frame index
  Int         m_iDecision; ///< 1: it drops inter-layer prediction
  Int         m_iBitsWith; ///< its bits with and without it, as read
  Int         m_iBitsWithout;
  Bool        m_bShared;    ///< layer L-1 has a picture at its frame index
  Bool        m_bCandidate; ///< the knapsack decided it
  Int         m_iWeight;    ///< a candidate's weight and price, after the halvings
  Int         m_iPrice;
  const char* m_pcWhy; ///< its class: "not-shared", ..., "left-by-knapsack"
  const char* m_pcWay; ///< how the knapsack decided a candidate ("table", ...), or null
};

// A configuration taken through DRAVAnalyser's steps, in its order, without
// a word on standard output and without writing a list: what a companion
// runs in place of the analyser. A step that fails has said why on standard
// error, in the analyser's own detail lines.
class AnalyserRun
{
public:
  // ----- lifetime: objects come only from create and end in destroy
  static ErrVal create(AnalyserRun*& rpcRun); ///< a run of no configuration yet
  ErrVal        destroy();                    ///< releases everything, deletes the object

  // ----- the analyser's steps before it decides
  ErrVal readConfigFile(const Char* pcConfigFile);
  ErrVal checkValues();                   ///< the value checks, in their order
  void   applyLabel(const Char* pcLabel); ///< the label in every name
  ErrVal checkFileRoles();                ///< no list may be another file of the run
  ErrVal load();                          ///< the tables and every bit count file

  // ----- what the analyser takes without a word and warns of: one text per
  // finding, naming the file, the line and the value
  std::vector<std::string> findValuesAsWritten(); ///< after reading, before the checks
  std::vector<std::string> findLabelInFolders(const Char* pcLabel); ///< before the label
  std::vector<std::string> findOneFileForBoth();                    ///< after the label
  std::vector<std::string> findFileLengths();                       ///< after loading
  std::vector<std::string> findUnwritableLists();                   ///< after loading

  // ----- deciding, layer 1 first, each layer once
  UInt   getLayerNum();
  ErrVal decideLayer(UInt uiLayer, LayerSummary& rcSummary);
  bool   nextPicture(PictureRow& rcRow); ///< the decided layer's pictures in frame order
  ErrVal carryForward(UInt uiLayer);     ///< its entries, for the layer above

  // The memory of create from malloc, as the library's objects take it: the
  // C++ runtime's nothrow new ends the process where memory is very short.
  static void* operator new(size_t uiSize, const std::nothrow_t&) noexcept;
  static void  operator delete(void* pMemory) noexcept;

protected:
  AnalyserRun();
  ~AnalyserRun() {}

protected:
  DRAVParameters* m_pcParameters;   ///< owned
  DRAVAnalyser*   m_pcAnalyser;     ///< owned, on m_pcParameters
  LayerDecision*  m_pcDecision;     ///< what deciding the last layer found
  std::string     m_strConfigFile;  ///< as named
  UInt            m_uiLayer;        ///< the layer decided last
  UInt            m_uiNextFrame;    ///< its next picture's frame index
  Int             m_iNextCandidate; ///< that picture's place among the candidates, if one
  SharedFrames    m_cShared;        ///< the layer's shared frame indices, asked in order
};

#endif
