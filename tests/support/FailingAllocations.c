// Loaded into a program by LD_PRELOAD, this makes its allocations fail on
// purpose, as an exhausted memory would: malloc, calloc and realloc, counted
// from the start of the process, give null and ENOMEM for the allocation
// numbered DRAV_FAIL_ALLOCATION_AT, or for every one from
// DRAV_FAIL_ALLOCATIONS_FROM on. With DRAV_COUNT_ALLOCATIONS set, a run
// that ends normally says how many it made, "allocations: N", on standard
// error. The C library's own functions do the work (glibc).
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

extern void* __libc_malloc(size_t uiSize);
extern void* __libc_calloc(size_t uiCount, size_t uiSize);
extern void* __libc_realloc(void* pMemory, size_t uiSize);

static long g_lMade = 0;
static long g_lFailAt = -1;
static long g_lFailFrom = -1;
static int  g_bRead = 0;

static long numberOf(const char* pcName)
{
  const char* pcValue = getenv(pcName);
  return pcValue != NULL ? atol(pcValue) : -1;
}

// Whether the next allocation fails; getenv itself allocates nothing.
static int fails(void)
{
  if (!g_bRead)
  {
    g_bRead = 1;
    g_lFailAt = numberOf("DRAV_FAIL_ALLOCATION_AT");
    g_lFailFrom = numberOf("DRAV_FAIL_ALLOCATIONS_FROM");
  }
  g_lMade++;
  const int bFails = g_lMade == g_lFailAt || (g_lFailFrom > 0 && g_lMade >= g_lFailFrom);
  if (bFails)
  {
    errno = ENOMEM;
  }
  return bFails;
}

void* malloc(size_t uiSize)
{
  return fails() ? NULL : __libc_malloc(uiSize);
}

void* calloc(size_t uiCount, size_t uiSize)
{
  return fails() ? NULL : __libc_calloc(uiCount, uiSize);
}

void* realloc(void* pMemory, size_t uiSize)
{
  return fails() ? NULL : __libc_realloc(pMemory, uiSize);
}

__attribute__((destructor)) static void sayCount(void)
{
  if (getenv("DRAV_COUNT_ALLOCATIONS") != NULL)
  {
    char          acLine[64];
    const int     iLength = snprintf(acLine, sizeof(acLine), "allocations: %ld\n", g_lMade);
    const ssize_t iWritten = write(STDERR_FILENO, acLine, (size_t)iLength);
    (void)iWritten; // a test that misses the line skips
  }
}
