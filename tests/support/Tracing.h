#ifndef DRAV_SUPPORT_TRACING_H
#define DRAV_SUPPORT_TRACING_H

#include <functional>
#include <string>
#include <sys/types.h>

#include "RunProgram.h"

// A signal sent to a started program at a moment the test chooses, not at
// a moment it guesses: the test traces the child from system call to
// system call and sends the signal at the first one where a condition
// holds (a file has appeared, say), then lets the child go on untraced.

// Why a test cannot trace its child here ("" where it can): tracing is
// not allowed (a container's rules) or not there (an emulator).
std::string tracingUnusable();

// The hooks of such a run: iSignal is sent once fReady() holds. A child
// that ends before that is never sent it.
RunHooks signalWhen(const std::function<bool()>& fReady, int iSignal);

#endif
