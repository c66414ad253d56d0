// samplediff: compares two raw planar YUV 4:2:0 files frame by frame and prints one line for
// every sample that differs.

#include "run.h"

#include <stdio.h>

int main(int argc, char** argv)
{
  // The mismatch lines come in whole blocks already: a stream buffer would only copy them again
  // and split each block into two writes.
  setvbuf(stdout, NULL, _IONBF, 0);
  return samplediff_run(argc, argv);
}
