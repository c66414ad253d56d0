#include "TableAllocation.h"

#include <cstdint>
#include <sys/mman.h>

namespace
{
const size_t HUGE_PAGE_BYTES = size_t(2) << 20;
const size_t PAGE_BYTES = 4096;

// From a mebibyte on, a table is mapped on its own in whole huge pages: at
// most twice its size, where the page-by-page faults of a frame count of
// entries cost more than the run's reading. Smaller tables come from calloc.
const size_t OWN_MAPPING_BYTES = size_t(1) << 20;

// Right before every table, a header tells freeTable how it was had.
struct alignas(16) TableHeader
{
  size_t uiMappedBytes; ///< 0: from calloc; otherwise the length of the table's own mapping
};

size_t roundUpToHugePages(size_t uiBytes)
{
  return (uiBytes + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
}

// A table of uiBytes zeros starting on a huge page, its header at the end
// of an ordinary page before it, so that a table of whole huge pages takes
// no huge page more; null when the system has no room. A larger mapping is
// made and trimmed at both ends.
char* mapOnHugePages(size_t uiBytes)
{
  const size_t uiKept = PAGE_BYTES + roundUpToHugePages(uiBytes);
  const size_t uiMapped = uiKept + HUGE_PAGE_BYTES;
  char*        pcMapping = static_cast<char*>(
      mmap(nullptr, uiMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  if (pcMapping == MAP_FAILED)
  {
    return nullptr;
  }
  const uintptr_t uiStart = reinterpret_cast<uintptr_t>(pcMapping);
  const size_t    uiHead = ((uiStart + PAGE_BYTES + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1)) -
                        PAGE_BYTES - uiStart;
  if (uiHead > 0)
  {
    munmap(pcMapping, uiHead);
  }
  munmap(pcMapping + uiHead + uiKept, uiMapped - uiHead - uiKept);
  char* pcTable = pcMapping + uiHead + PAGE_BYTES;
  // A wish: a system that does not take it faults the pages one by one.
  madvise(pcTable, uiKept - PAGE_BYTES, MADV_HUGEPAGE);
  reinterpret_cast<TableHeader*>(pcTable)[-1].uiMappedBytes = uiKept;
  return pcTable;
}
} // namespace

void* allocZeroedBytes(size_t uiCount, size_t uiSize)
{
  if (uiSize != 0 && uiCount > (SIZE_MAX - 2 * HUGE_PAGE_BYTES - PAGE_BYTES) / uiSize)
  {
    return nullptr;
  }
  const size_t uiBytes = uiCount * uiSize;
  if (uiBytes >= OWN_MAPPING_BYTES)
  {
    return mapOnHugePages(uiBytes);
  }
  TableHeader* pcHeader = static_cast<TableHeader*>(std::calloc(1, sizeof(TableHeader) + uiBytes));
  return pcHeader != nullptr ? pcHeader + 1 : nullptr;
}

void freeTable(void* pTable)
{
  if (pTable == nullptr)
  {
    return;
  }
  TableHeader* pcHeader = static_cast<TableHeader*>(pTable) - 1;
  if (pcHeader->uiMappedBytes == 0)
  {
    std::free(pcHeader);
  }
  else
  {
    munmap(reinterpret_cast<char*>(pTable) - PAGE_BYTES, pcHeader->uiMappedBytes);
  }
}
