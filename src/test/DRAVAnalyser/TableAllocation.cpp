#include "TableAllocation.h"

#include <cstdint>
#include <sys/mman.h>

namespace
{
const size_t HUGE_PAGE_BYTES = size_t(2) << 20;

// From a mebibyte on, a table is mapped on its own in whole huge pages: at
// most twice its size, where the page-by-page faults of a frame count of
// entries cost more than the run's reading. Smaller tables come from calloc.
const size_t OWN_MAPPING_BYTES = size_t(1) << 20;

// Every table starts after a header that tells freeTable how it was had.
struct alignas(16) TableHeader
{
  size_t uiMappedBytes; ///< 0: from calloc; otherwise the length of the table's own mapping
};

size_t roundUpToHugePages(size_t uiBytes)
{
  return (uiBytes + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
}

bool isHugePageAligned(const void* pAddress)
{
  return (reinterpret_cast<uintptr_t>(pAddress) & (HUGE_PAGE_BYTES - 1)) == 0;
}

// uiBytes of zero pages starting on a huge page, or null. The system
// usually aligns a mapping this large by itself; otherwise a larger one is
// trimmed at both ends.
void* mapOnHugePages(size_t uiBytes)
{
  void* pMapping =
      mmap(nullptr, uiBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pMapping == MAP_FAILED)
  {
    return nullptr;
  }
  if (!isHugePageAligned(pMapping))
  {
    munmap(pMapping, uiBytes);
    const size_t uiLarger = uiBytes + HUGE_PAGE_BYTES;
    char*        pcLarger = static_cast<char*>(
        mmap(nullptr, uiLarger, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (pcLarger == MAP_FAILED)
    {
      return nullptr;
    }
    const uintptr_t uiStart = reinterpret_cast<uintptr_t>(pcLarger);
    const size_t    uiHead = ((uiStart + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1)) - uiStart;
    if (uiHead > 0)
    {
      munmap(pcLarger, uiHead);
    }
    munmap(pcLarger + uiHead + uiBytes, HUGE_PAGE_BYTES - uiHead);
    pMapping = pcLarger + uiHead;
  }
  // A wish: a system that does not take it faults the pages one by one.
  madvise(pMapping, uiBytes, MADV_HUGEPAGE);
  return pMapping;
}
} // namespace

void* allocZeroedBytes(size_t uiCount, size_t uiSize)
{
  if (uiSize != 0 && uiCount > (SIZE_MAX - 2 * HUGE_PAGE_BYTES) / uiSize)
  {
    return nullptr;
  }
  const size_t uiBytes = sizeof(TableHeader) + uiCount * uiSize;
  TableHeader* pcHeader = nullptr;
  if (uiBytes >= OWN_MAPPING_BYTES)
  {
    const size_t uiMapped = roundUpToHugePages(uiBytes);
    pcHeader = static_cast<TableHeader*>(mapOnHugePages(uiMapped));
    if (pcHeader != nullptr)
    {
      pcHeader->uiMappedBytes = uiMapped;
    }
  }
  else
  {
    pcHeader = static_cast<TableHeader*>(std::calloc(1, uiBytes));
  }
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
    munmap(pcHeader, pcHeader->uiMappedBytes);
  }
}
