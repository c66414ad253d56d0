#ifndef DRAV_SUPPORT_GENERATEDSCENARIOS_H
#define DRAV_SUPPORT_GENERATEDSCENARIOS_H

#include <vector>

#include "Scenario.h"

// Scenarios too large to work out by hand: three to six layers at mixed
// rates over some dozens of frames, many candidates, scaling in the larger
// ones. A fixed generator, so that a failure reruns the same scenario.
std::vector<Scenario> generatedScenarios();

#endif
