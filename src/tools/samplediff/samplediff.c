// samplediff: compares two raw planar YUV 4:2:0 files frame by frame and prints one line for
// every sample that differs.

#include "run.h"

int main(int argc, char** argv)
{
  return samplediff_run(argc, argv);
}
