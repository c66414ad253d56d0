#ifndef DRAV_TABLEALLOCATION_H
#define DRAV_TABLEALLOCATION_H

#include <cstddef>
#include <cstdio>
#include <cstdlib>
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

// An array of uiCount zeros, or null after saying which table could not be
// had; the caller's check then fails. For work arrays of one call.
template <typename T> T* newZeroedTable(size_t uiCount, const char* pcWhat, int iLayer = -1)
{
  T* pTable = new (std::nothrow) T[uiCount]();
  if (pTable == nullptr)
  {
    reportTableOutOfMemory(pcWhat, iLayer, static_cast<unsigned long long>(uiCount) * sizeof(T));
  }
  return pTable;
}

// The same for the analyser's tables, which hold every frame of every layer
// for the whole run; released with freeTable. calloc takes pages that the
// system has zeroed already, so a page is first written where the table is
// filled, and one that nothing fills (most of the base layer's decisions)
// never costs memory; array new would write its zeros over them once more.
template <typename T> T* allocZeroedTable(size_t uiCount, const char* pcWhat, int iLayer = -1)
{
  static_assert(std::is_trivial<T>::value, "zero bytes must be a valid T");
  T* pTable = static_cast<T*>(std::calloc(uiCount, sizeof(T)));
  if (pTable == nullptr)
  {
    reportTableOutOfMemory(pcWhat, iLayer, static_cast<unsigned long long>(uiCount) * sizeof(T));
  }
  return pTable;
}

inline void freeTable(void* pTable)
{
  std::free(pTable);
}

#endif
