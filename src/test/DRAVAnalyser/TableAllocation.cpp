#include "TableAllocation.h"

#include <cstdint>
#include <sys/mman.h>

namespace
{
const size_t PAGE_BYTES = 4096;

// From a mebibyte on, a table is mapped on its own, in ordinary pages: a
// huge page that a run faults in after the machine was idle costs the host
// more than the 512 pages it stands for (see the benchmark's results).
// Smaller tables come from calloc.
const size_t OWN_MAPPING_BYTES = size_t(1) << 20;

// Right before every table, a header tells freeTable how it was had.
struct alignas(16) TableHeader
{
  size_t uiMappedBytes; ///< 0: from calloc; otherwise the length of the table's own mapping
};

// A table of uiBytes zeros, its header at the end of a page before it; its
// pages are faulted in by the one call when the table is to be written
// whole, and one by one as they are first written otherwise. Null when the
// system has no room.
char* mapOwnPages(size_t uiBytes, bool bWrittenWhole)
{
  const size_t uiMapped = PAGE_BYTES + ((uiBytes + PAGE_BYTES - 1) & ~(PAGE_BYTES - 1));
  char*        pcMapping = static_cast<char*>(
      mmap(nullptr, uiMapped, PROT_READ | PROT_WRITE,
                  MAP_PRIVATE | MAP_ANONYMOUS | (bWrittenWhole ? MAP_POPULATE : 0), -1, 0));
  if (pcMapping == MAP_FAILED)
  {
    return nullptr;
  }
  char* pcTable = pcMapping + PAGE_BYTES;
  reinterpret_cast<TableHeader*>(pcTable)[-1].uiMappedBytes = uiMapped;
  return pcTable;
}
} // namespace

void* allocZeroedBytes(size_t uiCount, size_t uiSize, bool bWrittenWhole)
{
  if (uiSize != 0 && uiCount > (SIZE_MAX - 2 * PAGE_BYTES) / uiSize)
  {
    return nullptr;
  }
  const size_t uiBytes = uiCount * uiSize;
  if (uiBytes >= OWN_MAPPING_BYTES)
  {
    return mapOwnPages(uiBytes, bWrittenWhole);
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
