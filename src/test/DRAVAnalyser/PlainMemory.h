#ifndef DRAV_PLAINMEMORY_H
#define DRAV_PLAINMEMORY_H

#include <cstddef>
#include <cstdlib>
#include <new>

// The library's objects and arrays of objects take their memory from
// malloc, through these class allocation functions, and are made with
// new (std::nothrow) as before. The C++ runtime's own nothrow new throws
// and catches inside, and where memory is so short that not even the
// exception can be had (its reserve is taken when the process starts) it
// ends the process without a word instead of returning null.
struct PlainMemory
{
  static void* operator new(size_t uiSize, const std::nothrow_t&) noexcept
  {
    return std::malloc(uiSize);
  }
  static void* operator new[](size_t uiSize, const std::nothrow_t&) noexcept
  {
    return std::malloc(uiSize);
  }
  static void operator delete(void* pMemory) noexcept { std::free(pMemory); }
  static void operator delete[](void* pMemory) noexcept { std::free(pMemory); }
};

#endif
