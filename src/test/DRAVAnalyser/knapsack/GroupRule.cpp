// The group rule, in two stages.
//
// Bounds on the copies. With U(m) the relaxation's bound on the sets that
// take m copies of a group (m times its price plus the relaxation of all
// other groups at the capacity they leave), a count m with U(m) strictly
// below the price of a feasible fill is taken by no best set. U is concave
// in m, so the counts left form a range around the relaxation's own count
// of the group, found by halving on each side. Far from the break, most
// copies are decided here, per group, without any table.
//
// The exact range of what is left. With F(c) the best price of every other
// group within the capacity c, the best sets take m copies of a group
// exactly where m p + F(C - m w) is the optimum (w, p: the group's weight
// and price; m up to the copies left and to C / w). F is wanted for every
// group, which leaving one group out at a time gives without a solve per
// group: split the groups in halves; the best prices of all groups outside
// a half and of the other half together are those of everything outside
// the half, and each half is split again, down to single groups. A group's
// c copies go in as the parts 1, 2, 4, ... of c, each a plain item of the
// table (every count from 0 to c is a sum of them); each level of halves
// costs about one pass over the groups. A row of everything outside a set
// of groups is read only from the capacity less those groups' weights up,
// so it is computed over that band alone; below, its cells are stale and
// never read.
#include "GroupRule.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "OpenItems.h"
#include "PairGroups.h"
#include "WorkArray.h"

namespace
{
// A group and the least and the most copies of it in a best set.
struct Group
{
  Int iWeight;
  Int iPrice;
  Int iCount;
  Int iLeast;
  Int iMost;
};

// The value rows of the halving, one per level, and what every step reads.
struct Halving
{
  RowUpdate        pfUpdate;
  Int              iCapacity;
  size_t           uiEnd; ///< one past the last cell of a row, a multiple of 8
  Group*           pcGroup;
  const long long* pllBefore; ///< the weights of groups 0 .. g-1, all copies
  Int**            ppiRow;    ///< per level
};

// The weight of groups iFrom .. iTo-1, all their copies.
long long groupsWeight(const Halving& rcHalving, Int iFrom, Int iTo)
{
  return rcHalving.pllBefore[iTo] - rcHalving.pllBefore[iFrom];
}

// The first cell of a row that still needs llPending more of weight, rounded
// down to a block of 8.
size_t bandStart(const Halving& rcHalving, long long llPending)
{
  return static_cast<size_t>(std::max(0LL, rcHalving.iCapacity - llPending)) / 8 * 8;
}

// Calls fPart(weight, price, first cell) for each part of the groups iFrom
// .. iTo-1 in turn, as they go into a row that still needs llPending of
// weight (theirs included); parts that no capacity can take are skipped.
template <typename Part>
void forEachPart(const Halving& rcHalving, Int iFrom, Int iTo, long long llPending, Part fPart)
{
  for (Int g = iFrom; g < iTo; g++)
  {
    const Group& rcGroup = rcHalving.pcGroup[g];
    long long    llLeft = rcGroup.iCount;
    for (long long llPart = 1; llLeft > 0; llPart *= 2)
    {
      const long long llCopies = std::min(llPart, llLeft);
      const long long llWeight = llCopies * rcGroup.iWeight;
      llLeft -= llCopies;
      llPending -= llWeight;
      if (llWeight <= rcHalving.iCapacity)
      {
        // The copies' prices sum to at most all prices, which fit an Int.
        fPart(static_cast<Int>(llWeight), static_cast<Int>(llCopies * rcGroup.iPrice),
              bandStart(rcHalving, llPending));
      }
    }
  }
}

// Adds the groups iFrom .. iTo-1 to a row, several parts a sweep.
void addGroups(const Halving& rcHalving, Int* piRow, Int iFrom, Int iTo, long long llPending)
{
  SweepItem acSweep[SWEEP_ITEMS];
  Int       iSwept = 0;
  forEachPart(rcHalving, iFrom, iTo, llPending,
              [&](Int iWeight, Int iPrice, size_t uiStart)
              {
                acSweep[iSwept++] = {iWeight,         iPrice,          uiStart,
                                     rcHalving.uiEnd, rcHalving.uiEnd, nullptr};
                if (iSwept == SWEEP_ITEMS)
                {
                  sweepItems(rcHalving.pfUpdate, piRow, acSweep, iSwept);
                  iSwept = 0;
                }
              });
  if (iSwept > 0)
  {
    sweepItems(rcHalving.pfUpdate, piRow, acSweep, iSwept);
  }
}

// The cell updates of leaveOneOut over the groups iFrom .. iTo-1.
double halvingUpdates(const Halving& rcHalving, Int iFrom, Int iTo)
{
  if (iTo - iFrom == 1)
  {
    return 0;
  }
  const Int       iMiddle = iFrom + (iTo - iFrom) / 2;
  const long long llPending = groupsWeight(rcHalving, iFrom, iTo);
  double          dCells = 0;
  const auto      fCount = [&](Int, Int, size_t uiStart)
  { dCells += static_cast<double>(rcHalving.uiEnd - uiStart); };
  forEachPart(rcHalving, iMiddle, iTo, llPending, fCount);
  forEachPart(rcHalving, iFrom, iMiddle, llPending, fCount);
  return dCells + halvingUpdates(rcHalving, iFrom, iMiddle) +
         halvingUpdates(rcHalving, iMiddle, iTo);
}

// The copies of the group that best sets take, from the best prices of all
// other groups.
void rangeOf(const Halving& rcHalving, const Int* piOthers, Group& rcGroup)
{
  const Int iCapacity = rcHalving.iCapacity;
  const Int iMost = std::min(rcGroup.iCount, iCapacity / rcGroup.iWeight);
  long long llBest = -1;
  for (Int m = 0; m <= iMost; m++)
  {
    const long long llPrice = static_cast<long long>(m) * rcGroup.iPrice +
                              piOthers[iCapacity - static_cast<long long>(m) * rcGroup.iWeight];
    if (llPrice > llBest)
    {
      llBest = llPrice;
      rcGroup.iLeast = m;
    }
    if (llPrice == llBest)
    {
      rcGroup.iMost = m;
    }
  }
}

// Groups iFrom .. iTo-1 from the row at iLevel of every group outside them.
void leaveOneOut(const Halving& rcHalving, Int iLevel, Int iFrom, Int iTo)
{
  Int* const piRow = rcHalving.ppiRow[iLevel];
  if (iTo - iFrom == 1)
  {
    rangeOf(rcHalving, piRow, rcHalving.pcGroup[iFrom]);
    return;
  }
  const Int       iMiddle = iFrom + (iTo - iFrom) / 2;
  const long long llPending = groupsWeight(rcHalving, iFrom, iTo);
  Int* const      piLower = rcHalving.ppiRow[iLevel + 1];
  const size_t    uiStart = bandStart(rcHalving, llPending);
  std::copy(piRow + uiStart, piRow + rcHalving.uiEnd, piLower + uiStart);
  addGroups(rcHalving, piLower, iMiddle, iTo, llPending);
  leaveOneOut(rcHalving, iLevel + 1, iFrom, iMiddle);
  addGroups(rcHalving, piRow, iFrom, iMiddle, llPending);
  leaveOneOut(rcHalving, iLevel, iMiddle, iTo);
}

// Levels of halving down to single groups, the first included.
Int levelsFor(Int iGroups)
{
  Int iLevels = 1;
  while ((1LL << (iLevels - 1)) < iGroups)
  {
    iLevels++;
  }
  return iLevels;
}

// The cell updates of the table's forward pass over the copies: each item's row
// spans about the capacity less the weights on one side or the other of
// it, on average the capacity times (1 - capacity / all weights).
double tablePassUpdates(Int iCapacity, const Group* pcGroup, Int iGroups, long long llWeight)
{
  double dCopies = 0;
  for (Int g = 0; g < iGroups; g++)
  {
    dCopies += pcGroup[g].iCount;
  }
  const double dCapacity = iCapacity;
  return llWeight > iCapacity
             ? dCopies * dCapacity * (1 - dCapacity / static_cast<double>(llWeight))
             : 0;
}

// Every group's least and most copies in a best set, into iLeast and iMost;
// false, with nothing changed, where the halving costs more cell updates than the
// table over the same copies and bAlways is not set.
bool findRanges(RowUpdate pfUpdate, Int iCapacity, Group* pcGroup, Int iGroups, bool bAlways,
                bool& rbFound, size_t& ruiMissingBytes)
{
  const Int            iLevels = levelsFor(iGroups);
  const size_t         uiEnd = static_cast<size_t>(iCapacity) / 8 * 8 + 8;
  WorkArray<long long> allBefore(allocateWorkArray<long long>(iGroups + 1, ruiMissingBytes));
  if (!allBefore)
  {
    return false;
  }
  allBefore[0] = 0;
  for (Int g = 0; g < iGroups; g++)
  {
    allBefore[g + 1] =
        allBefore[g] + static_cast<long long>(pcGroup[g].iCount) * pcGroup[g].iWeight;
  }
  Halving cHalving = {pfUpdate, iCapacity, uiEnd, pcGroup, allBefore.get(), nullptr};
  rbFound = bAlways || halvingUpdates(cHalving, 0, iGroups) <=
                           tablePassUpdates(iCapacity, pcGroup, iGroups, allBefore[iGroups]);
  if (!rbFound)
  {
    return true;
  }
  WorkArray<Int>  aiCells(allocateWorkArray<Int>(uiEnd * iLevels, ruiMissingBytes));
  WorkArray<Int*> apiRow(allocateWorkArray<Int*>(iLevels, ruiMissingBytes));
  if (!aiCells || !apiRow)
  {
    return false;
  }
  for (Int iLevel = 0; iLevel < iLevels; iLevel++)
  {
    apiRow[iLevel] = aiCells.get() + uiEnd * iLevel;
  }
  std::fill(apiRow[0], apiRow[0] + uiEnd, 0); // no group yet: every capacity worth 0
  cHalving.ppiRow = apiRow.get();
  leaveOneOut(cHalving, 0, 0, iGroups);
  return true;
}

// ----- bounds on the copies

// The groups by ratio, best first, with the weights and prices of all the
// copies of the groups before each place (pllWeight[i]: places 0 .. i-1).
struct Ranking
{
  const Group*     pcGroup;
  const Int*       piRanked; ///< the group at each place
  const Int*       piPlace;  ///< the place of each group
  const long long* pllWeight;
  const long long* pllPrice;
  Int              iGroups;
  Int              iCapacity;
};

// The weight of all the group's copies.
long long groupWeight(const Group& rcGroup)
{
  return static_cast<long long>(rcGroup.iCount) * rcGroup.iWeight;
}

// The weights before place i when group g is left out.
long long weightBefore(const Ranking& rcRanking, Int g, Int i)
{
  const bool bAfter = i > rcRanking.piPlace[g];
  return rcRanking.pllWeight[i] - (bAfter ? groupWeight(rcRanking.pcGroup[g]) : 0);
}

// Whether m copies of group g and the relaxation of all other groups at the
// capacity they leave are worth strictly less than llLower.
bool isBelow(const Ranking& rcRanking, Int g, Int m, long long llLower)
{
  const Group&    rcGroup = rcRanking.pcGroup[g];
  const long long llRoom = rcRanking.iCapacity - static_cast<long long>(m) * rcGroup.iWeight;
  // The last place whose groups before it, g left out, fit the room.
  Int iLow = 0;
  Int iHigh = rcRanking.iGroups;
  while (iLow < iHigh)
  {
    const Int iMiddle = iLow + (iHigh - iLow + 1) / 2;
    if (weightBefore(rcRanking, g, iMiddle) <= llRoom)
    {
      iLow = iMiddle;
    }
    else
    {
      iHigh = iMiddle - 1;
    }
  }
  const bool      bAfter = iLow > rcRanking.piPlace[g];
  const long long llWhole = static_cast<long long>(m) * rcGroup.iPrice + rcRanking.pllPrice[iLow] -
                            (bAfter ? static_cast<long long>(rcGroup.iCount) * rcGroup.iPrice : 0);
  if (iLow == rcRanking.iGroups) // every other group fits whole
  {
    return llWhole < llLower;
  }
  // The group at place iLow in part: never g, whose copies add no weight.
  // All prices fit an Int: the factor on the right stays below 2^33, each
  // product below 2^63.
  const Group&    rcBreak = rcRanking.pcGroup[rcRanking.piRanked[iLow]];
  const long long llPart = (llRoom - weightBefore(rcRanking, g, iLow)) * rcBreak.iPrice;
  return llPart < (llLower - llWhole) * rcBreak.iWeight;
}

// A fill by ratio, each group with as many copies as still fit: a lower
// bound on the best price.
long long filledPrice(const Ranking& rcRanking)
{
  long long llRoom = rcRanking.iCapacity;
  long long llPrice = 0;
  for (Int i = 0; i < rcRanking.iGroups; i++)
  {
    const Group&    rcGroup = rcRanking.pcGroup[rcRanking.piRanked[i]];
    const long long llCopies = std::min<long long>(rcGroup.iCount, llRoom / rcGroup.iWeight);
    llRoom -= llCopies * rcGroup.iWeight;
    llPrice += llCopies * rcGroup.iPrice;
  }
  return llPrice;
}

// The counts of group g that the bounds leave, in its iLeast .. iMost. The
// relaxation takes of g what room the better groups leave; U is largest at
// that count or the next, and falls away from it on both sides.
void boundCopies(const Ranking& rcRanking, Int g, long long llLower, Group& rcGroup)
{
  const Int       iMost = std::min(rcGroup.iCount, rcRanking.iCapacity / rcGroup.iWeight);
  const long long llRoom =
      std::max(0LL, rcRanking.iCapacity - rcRanking.pllWeight[rcRanking.piPlace[g]]);
  Int iPeak = static_cast<Int>(std::min<long long>(iMost, llRoom / rcGroup.iWeight));
  if (iPeak < iMost && !isBelow(rcRanking, g, iPeak + 1, llLower) &&
      isBelow(rcRanking, g, iPeak, llLower))
  {
    iPeak++;
  }
  Int iLow = 0; // the least count not below: U rises up to the peak
  Int iHigh = iPeak;
  while (iLow < iHigh)
  {
    const Int iMiddle = iLow + (iHigh - iLow) / 2;
    if (isBelow(rcRanking, g, iMiddle, llLower))
    {
      iLow = iMiddle + 1;
    }
    else
    {
      iHigh = iMiddle;
    }
  }
  rcGroup.iLeast = iLow;
  iLow = iPeak; // the most count not below: U falls after the peak
  iHigh = iMost;
  while (iLow < iHigh)
  {
    const Int iMiddle = iLow + (iHigh - iLow + 1) / 2;
    if (isBelow(rcRanking, g, iMiddle, llLower))
    {
      iHigh = iMiddle - 1;
    }
    else
    {
      iLow = iMiddle;
    }
  }
  rcGroup.iMost = iLow;
}

bool boundAllCopies(Group* pcGroup, Int iGroups, Int iCapacity, size_t& ruiMissingBytes)
{
  WorkArray<Int>       aiRanked(allocateWorkArray<Int>(iGroups, ruiMissingBytes));
  WorkArray<Int>       aiPlace(allocateWorkArray<Int>(iGroups, ruiMissingBytes));
  WorkArray<long long> allWeight(allocateWorkArray<long long>(iGroups + 1, ruiMissingBytes));
  WorkArray<long long> allPrice(allocateWorkArray<long long>(iGroups + 1, ruiMissingBytes));
  if (!aiRanked || !aiPlace || !allWeight || !allPrice)
  {
    return false;
  }
  for (Int g = 0; g < iGroups; g++)
  {
    aiRanked[g] = g;
  }
  std::sort(aiRanked.get(), aiRanked.get() + iGroups,
            [pcGroup](Int iA, Int iB)
            {
              return static_cast<long long>(pcGroup[iA].iPrice) * pcGroup[iB].iWeight >
                     static_cast<long long>(pcGroup[iB].iPrice) * pcGroup[iA].iWeight;
            });
  allWeight[0] = 0;
  allPrice[0] = 0;
  for (Int i = 0; i < iGroups; i++)
  {
    const Group& rcGroup = pcGroup[aiRanked[i]];
    aiPlace[aiRanked[i]] = i;
    allWeight[i + 1] = allWeight[i] + groupWeight(rcGroup);
    allPrice[i + 1] = allPrice[i] + static_cast<long long>(rcGroup.iCount) * rcGroup.iPrice;
  }
  const Ranking   cRanking = {pcGroup,        aiRanked.get(), aiPlace.get(), allWeight.get(),
                              allPrice.get(), iGroups,        iCapacity};
  const long long llLower = filledPrice(cRanking);
  for (Int g = 0; g < iGroups; g++)
  {
    boundCopies(cRanking, g, llLower, pcGroup[g]);
  }
  return true;
}

bool hasOneRatio(const Group* pcGroup, Int iGroups)
{
  for (Int g = 1; g < iGroups; g++)
  {
    if (!sameRatio(pcGroup[0].iWeight, pcGroup[0].iPrice, pcGroup[g].iWeight, pcGroup[g].iPrice))
    {
      return false;
    }
  }
  return true;
}

// The exact range within the bounds: the copies between them, as groups of
// their own, at the capacity the copies fixed in leave.
bool rangeMiddles(RowUpdate pfUpdate, Int iCapacity, Group* pcGroup, Int iGroups, bool bAlways,
                  size_t& ruiMissingBytes)
{
  WorkArray<Group> acMiddle(allocateWorkArray<Group>(iGroups, ruiMissingBytes));
  WorkArray<Int>   aiOf(allocateWorkArray<Int>(iGroups, ruiMissingBytes));
  if (!acMiddle || !aiOf)
  {
    return false;
  }
  Int iMiddles = 0;
  Int iFree = iCapacity;
  for (Int g = 0; g < iGroups; g++)
  {
    iFree -= pcGroup[g].iLeast * pcGroup[g].iWeight;
    if (pcGroup[g].iMost > pcGroup[g].iLeast)
    {
      acMiddle[iMiddles] = pcGroup[g];
      acMiddle[iMiddles].iCount = pcGroup[g].iMost - pcGroup[g].iLeast;
      aiOf[iMiddles++] = g;
    }
  }
  // Of one price per weight, the copies left are the subset sum's to decide,
  // at far less cost than the halving's.
  if (iMiddles == 0 || (!bAlways && hasOneRatio(acMiddle.get(), iMiddles)))
  {
    return true;
  }
  bool bFound = false;
  if (!findRanges(pfUpdate, iFree, acMiddle.get(), iMiddles, bAlways, bFound, ruiMissingBytes))
  {
    return false;
  }
  for (Int i = 0; i < iMiddles && bFound; i++)
  {
    Group& rcGroup = pcGroup[aiOf[i]];
    rcGroup.iMost = rcGroup.iLeast + acMiddle[i].iMost;
    rcGroup.iLeast += acMiddle[i].iLeast;
  }
  return true;
}
} // namespace

StepOutcome fixGroups(RowUpdate pfUpdate, Int iNumber, const Int* piWeight, const Int* piPrice,
                      Int iFree, Int iMostGroups, bool bHalveAlways, Int* piDecision,
                      size_t& ruiMissingBytes)
{
  PairGroups cPairs;
  if (!cPairs.init(iMostGroups, ruiMissingBytes))
  {
    return STEP_OUT_OF_MEMORY;
  }
  // Each open item's group, so that the second pass looks up no pair.
  WorkArray<Int> aiGroupOf(allocateWorkArray<Int>(iNumber, ruiMissingBytes));
  if (!aiGroupOf)
  {
    return STEP_OUT_OF_MEMORY;
  }
  for (Int k = 0; k < iNumber; k++)
  {
    if (piDecision[k] != KNAPSACK_OPEN)
    {
      continue;
    }
    aiGroupOf[k] = cPairs.add(piWeight[k], piPrice[k]);
    if (aiGroupOf[k] < 0)
    {
      return STEP_DECLINED;
    }
  }
  const Int        iGroups = cPairs.groups();
  WorkArray<Group> acGroup(allocateWorkArray<Group>(iGroups, ruiMissingBytes));
  if (!acGroup)
  {
    return STEP_OUT_OF_MEMORY;
  }
  for (Int g = 0; g < iGroups; g++)
  {
    const PairGroup& rcPair = cPairs.group(g);
    acGroup[g] = {rcPair.iWeight, rcPair.iPrice, rcPair.iCount, 0, 0};
  }
  if (!boundAllCopies(acGroup.get(), iGroups, iFree, ruiMissingBytes) ||
      !rangeMiddles(pfUpdate, iFree, acGroup.get(), iGroups, bHalveAlways, ruiMissingBytes))
  {
    return STEP_OUT_OF_MEMORY;
  }
  // Copy j of a group (0 the earliest), of c: left out below c - most, taken
  // from c - least on. cPairs' counts become the copies not yet met.
  for (Int k = 0; k < iNumber; k++)
  {
    if (piDecision[k] != KNAPSACK_OPEN)
    {
      continue;
    }
    const Int    g = aiGroupOf[k];
    const Group& rcGroup = acGroup[g];
    const Int    iLater = --cPairs.group(g).iCount; // copies after this one
    if (iLater >= rcGroup.iMost)
    {
      piDecision[k] = 0;
    }
    else if (iLater < rcGroup.iLeast)
    {
      piDecision[k] = 1;
    }
  }
  return STEP_DECIDED;
}
