#ifndef DRAV_SUPPORT_INSPECTTABLE_H
#define DRAV_SUPPORT_INSPECTTABLE_H

#include <map>
#include <string>
#include <vector>

// DRAVInspect's table read back: a row per line after the header, each a
// map from the column's name to its text. A line with another number of
// columns than the header is a broken table, not a finding: that throws.
typedef std::map<std::string, std::string> TableRow;

std::vector<TableRow> readTable(const std::string& strTable);

// The decision list each enhancement layer's rows make, layer 1 first: a
// line per picture whose decision is 1, as DRAVAnalyser writes it.
std::vector<std::string> listsOfTable(const std::vector<TableRow>& acRows);

// The summary row of a layer, or an empty row when there is none.
TableRow summaryOfLayer(const std::vector<TableRow>& acRows, int iLayer);

#endif
