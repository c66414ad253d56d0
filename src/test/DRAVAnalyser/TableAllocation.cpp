#include "TableAllocation.h"

#include <cstdint>
#include <sys/mman.h>

namespace
{
const uintptr_t HUGE_PAGE_BYTES = uintptr_t(2) << 20;
} // namespace

void* allocZeroedBytes(size_t uiCount, size_t uiSize)
{
  void* pTable = std::calloc(uiCount, uiSize);
  if (pTable == nullptr)
  {
    return nullptr;
  }
  // Only the huge pages wholly inside the table; the advice is a wish, and
  // a system that does not take it leaves the table as it is.
  const uintptr_t uiStart = reinterpret_cast<uintptr_t>(pTable);
  const uintptr_t uiFirst = (uiStart + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
  const uintptr_t uiEnd = (uiStart + uiCount * uiSize) & ~(HUGE_PAGE_BYTES - 1);
  if (uiEnd > uiFirst)
  {
    madvise(reinterpret_cast<void*>(uiFirst), uiEnd - uiFirst, MADV_HUGEPAGE);
  }
  return pTable;
}
