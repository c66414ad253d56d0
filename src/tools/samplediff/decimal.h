#ifndef SAMPLEDIFF_DECIMAL_H
#define SAMPLEDIFF_DECIMAL_H

#include <stdint.h>

enum
{
  DECIMAL_MAX = 20 ///< characters of the longest 64-bit value, INT64_MIN: a sign and 19 digits
};

// Writes value in decimal, right-aligned in `width` columns and wider when it has more
// characters, as printf's "%*lld" does; returns the end. Formatted here rather than by printf:
// the C library of 32-bit Windows does not read "%lld" everywhere.
char* put_decimal(char* at, int64_t value, int width);

#endif
