#ifndef DRAV_FUZZ_SAMPLEDIFFENTRY_H
#define DRAV_FUZZ_SAMPLEDIFFENTRY_H

// samplediff's main, compiled a second time under this name so that a fuzz
// target can run the whole program in its own process, call after call.
#ifdef __cplusplus
extern "C"
{
#endif
  int samplediff_main(int argc, char** argv);
#ifdef __cplusplus
}
#endif

#endif
