#include "decimal.h"

char* put_decimal(char* at, int64_t value, int width)
{
  // The magnitude in unsigned arithmetic, where INT64_MIN has one too.
  uint64_t magnitude = value < 0 ? 0 - (uint64_t)value : (uint64_t)value;
  char     reversed[DECIMAL_MAX];
  int      count = 0;
  do
    reversed[count++] = (char)('0' + magnitude % 10);
  while ((magnitude /= 10) != 0);
  if (value < 0)
    reversed[count++] = '-';

  for (int pad = width - count; pad > 0; pad--)
    *at++ = ' ';
  while (count > 0)
    *at++ = reversed[--count];
  return at;
}
