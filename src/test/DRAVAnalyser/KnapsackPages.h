#ifndef DRAV_KNAPSACKPAGES_H
#define DRAV_KNAPSACKPAGES_H

#include <cstddef>

// Asks the system to back the whole 2 MiB pages inside a freshly allocated
// buffer with huge pages, where it offers them (Linux). Writing tens of
// megabytes of decision bits once then costs one page fault per 2 MiB
// instead of one per 4 KiB, and those faults cost more than computing the
// bits. Only a hint: where it is not honoured everything works the same.
void adviseHugePages(void* pvBuffer, size_t uiBytes);

#endif
