#ifndef SAMPLEDIFF_SUMMARY_H
#define SAMPLEDIFF_SUMMARY_H

#include "input.h"

#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>

// The message of a comparison that printed no mismatch line: the files are identical when the
// latest reads of both delivered as much, else the one that delivered less is the shorter.
// `frames` is the number of whole frame pairs compared, printed in full. False when the message
// could not be written (a full disk): the outcome of the comparison is then lost.
bool print_summary(FILE* stream, const Input* test, const Input* ref, int64_t frames);

#endif
