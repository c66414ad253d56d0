#ifndef DRAV_FILES_FILEREPLACEMENT_H
#define DRAV_FILES_FILEREPLACEMENT_H

#include <cstddef>
#include <string>

// Where writing a whole file stopped: "open", "write" or "replace", and the
// system's errno for it.
struct WriteFailure
{
  const char* m_pcStep;
  int         m_iErrno;
};

// Writes the text as the whole new content of the named file, so that a
// failure never leaves a part of it. A regular file (or a name not taken
// yet) gets a new file beside it, moved into place once complete: on
// failure, or when a signal such as SIGINT or SIGTERM ends the run
// meanwhile, the earlier content stays as it was and nothing else is left.
// The new file is not flushed to the disk before the move. A symbolic
// link keeps pointing where it did; its target is replaced. A file that is
// not regular (a FIFO, a device) is written directly. A name that leads to
// a stream the process has open (/dev/stdout, /dev/fd/N, /proc/self/fd/N)
// is written through that descriptor, after what the stream holds. The
// replacement keeps the permissions of the file it replaces, and its owner
// and group where the system allows; a new file gets the permissions of a
// plain open (0666 less the umask). A pipe whose reader has gone and the
// file size limit fail the write (EPIPE, EFBIG) instead of ending the run.
bool writeWholeFile(const std::string& rstrName, const char* pcText, size_t uiSize,
                    WriteFailure& rcFailure);

// Whether writeWholeFile would fail on the name, told from the status of
// the names and descriptors it would use alone: nothing is opened, written
// or made. False, with the step and errno it would fail at, for a missing
// folder or one that takes no new file, a folder in place of the file, a
// file or device that cannot be opened for writing, a descriptor that is
// not open for writing, and the full device. True does not promise the
// write: a full disk, a FIFO without a reader, a signal show only then.
bool canWriteWholeFile(const std::string& rstrName, WriteFailure& rcFailure);

#endif
