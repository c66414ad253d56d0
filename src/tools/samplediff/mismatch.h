#ifndef SAMPLEDIFF_MISMATCH_H
#define SAMPLEDIFF_MISMATCH_H

#include <stdbool.h>

// Writes one mismatch line on standard output for the sample at `position` (counted from the
// plane's first byte) of a plane `plane_width` samples wide.
void print_mismatch(int frame, char component, int position, int plane_width, unsigned char test,
                    unsigned char ref, bool chroma);

// Hands every line printed so far to standard output; false when they could not all be written.
bool flush_mismatches(void);

#endif
