#ifndef DRAV_DECISIONTABLE_H
#define DRAV_DECISIONTABLE_H

#include <cstdio>

#include "AnalyserLibrary.h"

// DRAVInspect's table, tab-separated with one header line: a row per
// picture of every enhancement layer, then a summary row of the layer
// (frame "all"). Every row has every column; "-" where a column does not
// apply. Decides the layers in increasing order with the analyser's own
// steps (rcRun, loaded), which print nothing; a layer the analyser refuses ends the table
// there, its refusal said on standard error. Refused while it is carried
// forward, after the analyser has printed its report, the layer keeps its
// rows, as the analyser's output keeps its report.
//
//   layer     the enhancement layer, from 1
//   frame     the picture's frame index; "all" on the summary row
//   decision  1: the picture drops inter-layer prediction, 0: it keeps it
//   bits_with, bits_without   its bits with and without it, as read
//   shared    1 where the layer below has a picture at the same frame index
//   weight, price   a candidate's, as the knapsack gets them, after the halvings
//   why       the picture's class: not-shared, free-to-drop,
//             costs-more-than-it-saves, chosen-by-knapsack, left-by-knapsack
//   ratio, ratio_line   the tolerable ratio and the configuration line it stands on
//   anchor    the bits of layers 0 to L with inter-layer prediction kept
//   budget    ratio × anchor, rounded as the build rounds it
//   capacity  the knapsack's capacity, after the halvings
//   shift     the number of halvings
//   with_ma, with_ma_percent, without_ma, without_ma_percent   the report's sums and ratios
//   warning   1 where the budget is too tight
//   way       how the knapsack decided a candidate: table, subset-sum (the
//             candidates it still had were of one price per weight), bound,
//             equal-items (the rule of identical items), price-0, too-heavy
//             or weight-0 (after the halvings, without the table)
ErrVal writeDecisionTable(FILE* pTable, AnalyserRun& rcRun);

#endif
