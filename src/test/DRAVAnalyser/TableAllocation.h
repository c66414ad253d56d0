#ifndef DRAV_TABLEALLOCATION_H
#define DRAV_TABLEALLOCATION_H

#include <cstddef>
#include <cstdio>
#include <new>

#include "Diagnostics.h"

// An array of uiCount zeros, or null after saying on standard error which
// table could not be had and how large it was; the caller's check then
// fails as before. "of layer N" follows the name when iLayer is not -1.
template <typename T> T* newZeroedTable(size_t uiCount, const char* pcWhat, int iLayer = -1)
{
  T* pTable = new (std::nothrow) T[uiCount]();
  if (pTable == nullptr)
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
    reportOutOfMemory(acWhat, static_cast<unsigned long long>(uiCount) * sizeof(T));
  }
  return pTable;
}

#endif
