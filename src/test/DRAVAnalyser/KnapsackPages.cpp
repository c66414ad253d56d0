/*
 * Shrinks a buffer to the aligned 2 MiB blocks that lie wholly inside it and hints only those to
 * the kernel.
 */
#include "KnapsackPages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void adviseHugePages(void* pvBuffer, size_t uiBytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const uintptr_t uiHuge = uintptr_t(2) << 20;
  const uintptr_t uiStart = reinterpret_cast<uintptr_t>(pvBuffer);
  // The start rounds up and the end down: bytes from 1 MiB to 5 MiB give 2 to 4 MiB.
  const uintptr_t uiFirst = (uiStart + uiHuge - 1) / uiHuge * uiHuge;
  const uintptr_t uiLast = (uiStart + uiBytes) / uiHuge * uiHuge;
  if (uiLast > uiFirst)
  {
    // A refusal leaves ordinary pages, which is fine.
    (void)madvise(reinterpret_cast<void*>(uiFirst), uiLast - uiFirst, MADV_HUGEPAGE);
  }
#else
  (void)pvBuffer;
  (void)uiBytes;
#endif
}
