#include <cstdio>

#include "Checks.h"
#include "DRAVAnalyser.h"
#include "DRAVParameters.h"

namespace
{
// The status a run ends with, in both builds, when a step stopped for this
// cause; 0 where the step's check decides instead. The message is out.
int statusOfCause(Cause eCause)
{
  switch (eCause)
  {
  case CAUSE_USAGE:
  case CAUSE_CONFIG_NOT_OPENED:
  case CAUSE_CONFIG_NOT_READ:
    return 1;
  case CAUSE_INPUT_NOT_OPENED:
  case CAUSE_LIST_NOT_WRITTEN:
    return -8;
  default:
    return 0;
  }
}
} // namespace

int main(int argc, char** argv)
{
  // Unbuffered, so that every message printed before an abort reaches a
  // pipe or a file too.
  setvbuf(stdout, nullptr, _IONBF, 0);

  printf("**************    VESK DRAV Analyser   **************\n");
  printf("\n");

  DRAVParameters* pcDRAVParameters = nullptr;
  DRAVAnalyser*   pcDRAVAnalyser = nullptr;

  // A step that stops for a cause of its own ends the run at once, without
  // releasing anything, as a failed check does.
  CHECK_OK_OR_RETURN(DRAVParameters::create(pcDRAVParameters), -1);
  const ErrVal nParameters = pcDRAVParameters->init(argc, argv);
  if (statusOfCause(pcDRAVParameters->getCause()) != 0)
  {
    return statusOfCause(pcDRAVParameters->getCause());
  }
  CHECK_OK_OR_RETURN(nParameters, -2);
  CHECK_OK_OR_RETURN(DRAVAnalyser::create(pcDRAVAnalyser), -3);
  const ErrVal nLoaded = pcDRAVAnalyser->init(pcDRAVParameters);
  if (statusOfCause(pcDRAVAnalyser->getCause()) != 0)
  {
    return statusOfCause(pcDRAVAnalyser->getCause());
  }
  CHECK_OK_OR_RETURN(nLoaded, -4);
  const ErrVal nRun = pcDRAVAnalyser->go();
  if (statusOfCause(pcDRAVAnalyser->getCause()) != 0)
  {
    return statusOfCause(pcDRAVAnalyser->getCause());
  }
  CHECK_OK_OR_RETURN(nRun, -5);
  CHECK_OK_OR_RETURN(pcDRAVAnalyser->destroy(), -6);
  CHECK_OK_OR_RETURN(pcDRAVParameters->destroy(), -7);
  return 0;
}
