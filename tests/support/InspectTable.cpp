/*
 * Turns tab-separated text into rows keyed by column name and derives from them what tests
 * compare. The first line names the columns, and the other functions look cells up with at(), so a
 * table without a column they need throws.
 */
#include "InspectTable.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace
{
// Tabs separate fields and do not end them, so empty fields count: "a", two tabs and "b" give
// three fields, and an empty line gives one.
std::vector<std::string> fieldsOf(const std::string& strLine)
{
  std::vector<std::string> astrFields(1);
  for (char c : strLine)
  {
    if (c == '\t')
    {
      astrFields.emplace_back();
    }
    else
    {
      astrFields.back() += c;
    }
  }
  return astrFields;
}
} // namespace

std::vector<TableRow> readTable(const std::string& strTable)
{
  std::istringstream       cLines(strTable);
  std::string              strLine;
  std::vector<std::string> astrColumns;
  std::vector<TableRow>    acRows;
  while (std::getline(cLines, strLine))
  {
    const std::vector<std::string> astrFields = fieldsOf(strLine);
    if (astrColumns.empty())
    {
      astrColumns = astrFields;
      continue;
    }
    if (astrFields.size() != astrColumns.size())
    {
      throw std::runtime_error("a row of " + std::to_string(astrFields.size()) +
                               " columns: " + strLine);
    }
    TableRow cRow;
    for (size_t ui = 0; ui < astrFields.size(); ui++)
    {
      cRow[astrColumns[ui]] = astrFields[ui];
    }
    acRows.push_back(cRow);
  }
  return acRows;
}

std::vector<std::string> listsOfTable(const std::vector<TableRow>& acRows)
{
  std::vector<std::string> astrLists;
  for (const TableRow& rcRow : acRows)
  {
    const size_t uiLayer = std::stoul(rcRow.at("layer"));
    // Growing before the decision is looked at gives a layer without any decision of 1 an empty
    // list instead of none. Layers count from 1.
    astrLists.resize(std::max(astrLists.size(), uiLayer));
    if (rcRow.at("decision") == "1")
    {
      astrLists[uiLayer - 1] += rcRow.at("frame") + "\n";
    }
  }
  return astrLists;
}

TableRow summaryOfLayer(const std::vector<TableRow>& acRows, int iLayer)
{
  for (const TableRow& rcRow : acRows)
  {
    if (rcRow.at("layer") == std::to_string(iLayer) && rcRow.at("frame") == "all")
    {
      return rcRow;
    }
  }
  return TableRow();
}
