// The analyser's tables, small ones and those of a mapping of their own
// (from a mebibyte on), faulted in page by page or in one call: zeroed,
// aligned for any item, writable to their last byte, released by
// freeTable; a size past the address space is refused.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "TableAllocation.h"
#include "Types.h"

namespace
{
const size_t MIB = size_t(1) << 20;

// Sizes on both sides of the mebibyte and of the whole pages a table is rounded up to.
const size_t TABLE_BYTES[] = {1,       4096,    MIB - 17,    MIB - 16,   MIB,
                              MIB + 1, 2 * MIB, 2 * MIB + 1, 5 * MIB + 3};
} // namespace

TEST(TableAllocation, TablesOfEverySizeAreZeroedAlignedAndWritable)
{
  for (bool bWrittenWhole : {false, true})
  {
    for (size_t uiBytes : TABLE_BYTES)
    {
      SCOPED_TRACE(std::to_string(uiBytes) + (bWrittenWhole ? " bytes written whole" : " bytes"));
      unsigned char* puc = static_cast<unsigned char*>(allocZeroedBytes(uiBytes, 1, bWrittenWhole));
      ASSERT_NE(puc, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(puc) % 16, 0u);
      EXPECT_EQ(static_cast<size_t>(std::count(puc, puc + uiBytes, 0)), uiBytes);
      std::memset(puc, 0xA5, uiBytes);
      freeTable(puc);
    }
  }
  freeTable(nullptr);
}

// Memory given back and had again comes zeroed again, whichever way it was had.
TEST(TableAllocation, ATableHadAgainAfterItsReleaseIsZeroed)
{
  for (size_t uiBytes : TABLE_BYTES)
  {
    SCOPED_TRACE(uiBytes);
    for (int iRound = 0; iRound < 3; iRound++)
    {
      const size_t uiCount = uiBytes / sizeof(Int) + 1;
      Int*         piTable = allocZeroedTable<Int>(uiCount, "the test table", -1, iRound == 1);
      ASSERT_NE(piTable, nullptr);
      EXPECT_EQ(static_cast<size_t>(std::count(piTable, piTable + uiCount, 0)), uiCount);
      std::fill(piTable, piTable + uiCount, -1);
      freeTable(piTable);
    }
  }
}

TEST(TableAllocation, ASizePastTheAddressSpaceIsRefused)
{
  EXPECT_EQ(allocZeroedBytes(SIZE_MAX / 4, 8), nullptr);
  EXPECT_EQ(allocZeroedBytes(SIZE_MAX, 1), nullptr);
  EXPECT_EQ(allocZeroedBytes(SIZE_MAX / 2 + 1, 2), nullptr);
}
