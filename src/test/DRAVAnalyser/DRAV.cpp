#include <cstdio>

#include "DRAVAnalyser.h"
#include "DRAVParameters.h"

int main(int argc, char** argv)
{
  // Unbuffered, so that every message printed before an exit or an abort
  // reaches a pipe or a file too.
  setvbuf(stdout, nullptr, _IONBF, 0);

  printf("**************    VESK DRAV Analyser   **************\n");
  printf("\n");

  DRAVParameters* pcDRAVParameters = nullptr;
  DRAVAnalyser*   pcDRAVAnalyser = nullptr;

  CHECK_OK_OR_RETURN(DRAVParameters::create(pcDRAVParameters), -1);
  CHECK_OK_OR_RETURN(pcDRAVParameters->init(argc, argv), -2);
  CHECK_OK_OR_RETURN(DRAVAnalyser::create(pcDRAVAnalyser), -3);
  CHECK_OK_OR_RETURN(pcDRAVAnalyser->init(pcDRAVParameters), -4);
  CHECK_OK_OR_RETURN(pcDRAVAnalyser->go(), -5);
  CHECK_OK_OR_RETURN(pcDRAVAnalyser->destroy(), -6);
  CHECK_OK_OR_RETURN(pcDRAVParameters->destroy(), -7);
  return 0;
}
