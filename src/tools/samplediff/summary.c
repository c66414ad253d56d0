#include "summary.h"

#include "decimal.h"

bool print_summary(FILE* stream, const Input* test, const Input* ref, int64_t frames)
{
  // The count as the text of "%d" would be, for counts past the int range too.
  char count[DECIMAL_MAX + 1];
  *put_decimal(count, frames, 0) = '\0';

  int written;
  if (test->got == ref->got)
    written = fprintf(stream, "\nFiles \"%s\" and \"%s\" are identical (%s frames)!\n\n",
                      test->path, ref->path, count);
  else if (test->got < ref->got)
    written = fprintf(stream, "\nFile \"%s\" is shorter (%s frames) than file \"%s\"!\n\n",
                      test->path, count, ref->path);
  else
    written = fprintf(stream, "\nFile \"%s\" is shorter (%s frames) than file \"%s\"!\n\n",
                      ref->path, count, test->path);
  return written >= 0 && fflush(stream) == 0 && !ferror(stream);
}
