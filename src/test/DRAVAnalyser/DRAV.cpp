#include <cstdio>
#include <cstdlib>
#include <new>

#include "Checks.h"
#include "DRAVAnalyser.h"
#include "DRAVParameters.h"
#include "Diagnostics.h"

namespace
{
// The code the entry point returns for the step that runs, -1 to -7.
int g_iStepCode = -1;

// Memory that the standard library's own types cannot get (the text of a
// name or a message) fails where no check sees it: the line, then the end
// of the run as a failed check of this build ends it, the debug build by
// its assertion, the release build with the running step's status. No
// exception is thrown, since there may be no memory for one either.
void endOutOfMemory()
{
  reportDetail("cannot allocate memory");
  ASSERT_TRUE(false);
  std::_Exit(g_iStepCode & 0xFF);
}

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
  std::set_new_handler(endOutOfMemory);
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
  g_iStepCode = -2;
  const ErrVal nParameters = pcDRAVParameters->init(argc, argv);
  if (statusOfCause(pcDRAVParameters->getCause()) != 0)
  {
    return statusOfCause(pcDRAVParameters->getCause());
  }
  CHECK_OK_OR_RETURN(nParameters, -2);
  g_iStepCode = -3;
  CHECK_OK_OR_RETURN(DRAVAnalyser::create(pcDRAVAnalyser), -3);
  g_iStepCode = -4;
  const ErrVal nLoaded = pcDRAVAnalyser->init(pcDRAVParameters);
  if (statusOfCause(pcDRAVAnalyser->getCause()) != 0)
  {
    return statusOfCause(pcDRAVAnalyser->getCause());
  }
  CHECK_OK_OR_RETURN(nLoaded, -4);
  g_iStepCode = -5;
  const ErrVal nRun = pcDRAVAnalyser->go();
  if (statusOfCause(pcDRAVAnalyser->getCause()) != 0)
  {
    return statusOfCause(pcDRAVAnalyser->getCause());
  }
  CHECK_OK_OR_RETURN(nRun, -5);
  g_iStepCode = -6;
  CHECK_OK_OR_RETURN(pcDRAVAnalyser->destroy(), -6);
  g_iStepCode = -7;
  CHECK_OK_OR_RETURN(pcDRAVParameters->destroy(), -7);
  return 0;
}
