/*
 * Turns a picture's class and the knapsack's answer into a reason, and reasons and knapsack ways
 * into the fixed words that name them.
 */
#include "LayerDecision.h"

const char* whyName(PictureWhy eWhy)
{
  switch (eWhy)
  {
  case WHY_NOT_SHARED:
    return "not-shared";
  case WHY_FREE_TO_DROP:
    return "free-to-drop";
  case WHY_COSTS_MORE:
    return "costs-more-than-it-saves";
  case WHY_CHOSEN:
    return "chosen-by-knapsack";
  // WHY_LEFT lands here, as would a new reason without its own case.
  default:
    return "left-by-knapsack";
  }
}

const char* wayName(KnapsackWay eWay)
{
  switch (eWay)
  {
  case KNAPSACK_PRICE_ZERO:
    return "price-0";
  case KNAPSACK_TOO_HEAVY:
    return "too-heavy";
  case KNAPSACK_WEIGHT_ZERO:
    return "weight-0";
  case KNAPSACK_BY_BOUND:
    return "bound";
  case KNAPSACK_BY_GROUP:
    return "equal-items";
  case KNAPSACK_BY_TABLE:
    return "table";
  default:
    return "subset-sum";
  }
}

PictureWhy LayerDecision::whyOf(PictureClass eClass, Int iCandidate) const
{
  switch (eClass)
  {
  case PICTURE_NOT_SHARED:
    return WHY_NOT_SHARED;
  case PICTURE_FREE_TO_DROP:
    return WHY_FREE_TO_DROP;
  case PICTURE_COSTS_MORE:
    return WHY_COSTS_MORE;
  default:
    // Only a candidate reads m_aiChosen, so iCandidate is ignored for the other classes, but here
    // the answers must already be filled in.
    return m_aiChosen[iCandidate] == 1 ? WHY_CHOSEN : WHY_LEFT;
  }
}
