#ifndef DRAV_FILES_TEMPFILE_H
#define DRAV_FILES_TEMPFILE_H

#include <string>

// The new file of a list while it is written: ".DRAVAnalyser-XXXXXX" in the
// list's folder, one at a time. From its creation until it is moved over
// the list or removed, every signal whose default action ends the process
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, ...) removes it and
// then ends the process by the same signal, as it would have ended it
// without the file; a signal that the process was started ignoring stays
// ignored, and the handlers the process had are given back afterwards.

// Creates the file; its descriptor, or -1 with errno.
int createTempFile(const std::string& rstrFolder);

// Renames the file over the target. On failure: false with errno, and the
// file is still there, to be removed.
bool moveTempFile(const std::string& rstrTarget);

// Removes the file; errno stays as it was, the reason the write was given up.
void removeTempFile();

#endif
