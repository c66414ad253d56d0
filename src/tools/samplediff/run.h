#ifndef SAMPLEDIFF_RUN_H
#define SAMPLEDIFF_RUN_H

#ifdef __cplusplus
extern "C"
{
#endif

  // Everything samplediff does for one command line: the messages on standard
  // output and standard error and the exit status (0 or 1) to end with.
  int samplediff_run(int argc, char** argv);

#ifdef __cplusplus
}
#endif

#endif
