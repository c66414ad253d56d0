// The AVX-512 row update on emulated vectors, so that what it computes is
// checked on every x86-64 processor, also on one without AVX-512, where the
// knapsack's own test of it is skipped.
#include "Avx512Emulated.h"
#include "RowUpdateComparison.h"

TEST(KnapsackRow, Avx512UpdateOnEmulatedVectorsMatchesPortableOne)
{
  expectSameAsPortableUpdate(updateRowAvx512Emulated);
}
