#ifndef DRAV_TABLEALLOCATION_H
#define DRAV_TABLEALLOCATION_H

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#include "Diagnostics.h"

// Says on standard error which table could not be had and how large it was;
// "of layer N" follows the name when iLayer is not -1.
inline void reportTableOutOfMemory(const char* pcWhat, int iLayer, unsigned long long ullBytes)
{
  char acWhat[96];
  if (iLayer < 0)
  {
    snprintf(acWhat, sizeof(acWhat), "%s", pcWhat);
  }
  else
  {
    snprintf(acWhat, sizeof(acWhat), "%s of layer %d", pcWhat, iLayer);
  }
  reportOutOfMemory(acWhat, ullBytes);
}

// uiCount zeroed items of uiSize bytes, or null; released with freeTable.
// A table of a mebibyte or more gets a mapping of its own; one that its
// caller writes whole (bWrittenWhole) has its pages faulted in by the one
// call, which costs less than a fault per page.
void* allocZeroedBytes(size_t uiCount, size_t uiSize, bool bWrittenWhole = false);
void  freeTable(void* pTable); ///< a table of allocZeroedBytes, or null

// The same for the analyser's tables, which hold every frame of every layer
// for the whole run, and for the work arrays of a layer's decision; released
// with freeTable. Its pages come zeroed from the system: unless the table is
// written whole, a page is first written where the table is filled, or
// never, and one that nothing fills (the base layer's decisions, the entries
// past the last candidate) never costs memory; array new would write its
// zeros over them once more.
template <typename T>
T* allocZeroedTable(size_t uiCount, const char* pcWhat, int iLayer = -1, bool bWrittenWhole = false)
{
  static_assert(std::is_trivial<T>::value, "zero bytes must be a valid T");
  T* pTable = static_cast<T*>(allocZeroedBytes(uiCount, sizeof(T), bWrittenWhole));
  if (pTable == nullptr)
  {
    reportTableOutOfMemory(pcWhat, iLayer, static_cast<unsigned long long>(uiCount) * sizeof(T));
  }
  return pTable;
}

// Releases a table of allocZeroedTable for a std::unique_ptr that holds it.
struct TableRelease
{
  void operator()(void* pTable) const { freeTable(pTable); }
};

// A table of allocZeroedTable, released when its holder goes.
template <typename T> using ZeroedTable = std::unique_ptr<T[], TableRelease>;

#endif
