/*
 * Byte-level file checks for the tests. A caller builds the expected bytes with platform_text,
 * reads the real ones with read_whole_file and hands both to same_bytes, which prints the
 * surroundings of the first difference. The caller frees both buffers.
 */
#include "testutil.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <direct.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

Bytes read_whole_file(const char* path)
{
  Bytes bytes = {NULL, 0};
  FILE* file = fopen(path, "rb");
  if (!file)
    return bytes;
  size_t capacity = 1 << 16;
  bytes.data = malloc(capacity);
  for (size_t got;
       bytes.data && (got = fread(bytes.data + bytes.size, 1, capacity - bytes.size, file)) > 0;)
  {
    bytes.size += got;
    if (bytes.size == capacity)
    {
      char* grown = realloc(bytes.data, capacity *= 2);
      // realloc leaves the old block allocated when it fails, so it is freed here; the NULL stored
      // next ends the loop and reports the failure.
      if (!grown)
        free(bytes.data);
      bytes.data = grown;
    }
  }
  if (ferror(file))
  {
    free(bytes.data);
    bytes.data = NULL;
  }
  fclose(file);
  return bytes;
}

Bytes platform_text(const char* text, size_t size)
{
#ifdef _WIN32
  const bool crlf = true;
#else
  const bool crlf = false;
#endif
  // Twice the size covers a text of nothing but line ends; the extra byte keeps the request above
  // zero for an empty text.
  Bytes bytes = {malloc(2 * size + 1), 0};
  for (size_t i = 0; bytes.data && i < size; i++)
  {
    if (crlf && text[i] == '\n')
      bytes.data[bytes.size++] = '\r';
    bytes.data[bytes.size++] = text[i];
  }
  return bytes;
}

// One line of context around a byte position, with control bytes made visible.
static void show(const char* label, Bytes bytes, size_t at)
{
  // With at = 100 and 120 bytes, bytes 60 to 119 are shown.
  const size_t from = at > 40 ? at - 40 : 0;
  const size_t to = bytes.size < at + 40 ? bytes.size : at + 40;
  printf("  %-9s (%lu bytes): \"", label, (unsigned long)bytes.size);
  for (size_t i = from; i < to; i++)
  {
    const unsigned char c = (unsigned char)bytes.data[i];
    if (c == '\n')
      printf("\\n");
    else if (c == '\r')
      printf("\\r");
    else if (c < 32 || c > 126)
      printf("\\x%02x", c);
    else
      putchar(c);
  }
  printf("\"\n");
}

bool same_bytes(const char* what, Bytes expected, Bytes actual)
{
  if (!actual.data)
  {
    printf("%s: could not be read back\n", what);
    return false;
  }
  size_t at = 0;
  while (at < expected.size && at < actual.size && expected.data[at] == actual.data[at])
    at++;
  if (at == expected.size && at == actual.size)
    return true;
  printf("%s differs from byte %lu on:\n", what, (unsigned long)at);
  show("expected", expected, at);
  show("actual", actual, at);
  return false;
}

bool enter_directory(const char* path)
{
#ifdef _WIN32
  // The result is ignored, since an existing folder makes this fail too; changing into it decides.
  _mkdir(path);
  return _chdir(path) == 0;
#else
  mkdir(path, 0755);
  return chdir(path) == 0;
#endif
}
