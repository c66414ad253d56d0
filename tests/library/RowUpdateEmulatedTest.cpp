// The AVX2 and AVX-512 row updates built once more on SIMDe's portable
// vectors, so that what they compute is checked on every processor, also
// where the tests of the real ones are skipped: the same harness as theirs.
#include <string>

#include "RowUpdateComparison.h"
#include "RowUpdateEmulated.h"

namespace
{
const struct
{
  const char* pcName;
  RowUpdate   pfUpdate;
} g_acEmulated[] = {
    {"avx2 on emulated vectors", updateRowAvx2Emulated},
    {"avx512 on emulated vectors", updateRowAvx512Emulated},
};
} // namespace

TEST(KnapsackRow, EmulatedUpdatesMatchPortableOne)
{
  for (const auto& rcUpdate : g_acEmulated)
  {
    SCOPED_TRACE(std::string("row update ") + rcUpdate.pcName);
    expectSameAsPortableUpdate(rcUpdate.pfUpdate);
  }
}

TEST(KnapsackRow, SolverWithEmulatedUpdatesMatchesFullTable)
{
  for (const auto& rcUpdate : g_acEmulated)
  {
    SCOPED_TRACE(std::string("row update ") + rcUpdate.pcName);
    expectSolverSameAsFullTable(rcUpdate.pfUpdate);
  }
}
