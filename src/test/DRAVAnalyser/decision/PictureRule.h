#ifndef DRAV_DECISION_PICTURERULE_H
#define DRAV_DECISION_PICTURERULE_H

#include "AnalyserLibrary.h"
#include "Types.h"

// The rule for one picture of an enhancement layer L, from its pair (slot 0:
// bits with, slot 1: without inter-layer prediction) and the pair of layer
// L-1 at its frame index, as that layer carried it forward. The walk over a
// layer, the report's sums, the entries carried forward and the companion's
// table all take it from here; which frame indices are shared, from
// SharedFrames (AnalyserLibrary.h).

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

#endif
