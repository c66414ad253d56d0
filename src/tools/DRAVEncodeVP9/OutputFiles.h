#ifndef DRAV_ENCODEVP9_OUTPUTFILES_H
#define DRAV_ENCODEVP9_OUTPUTFILES_H

#include <cstdio>
#include <string>
#include <vector>

#include "Err.h"
#include "Types.h"

// The outputs of a run, all or none: each is written to a new file in its
// folder, and only once every one is complete are they moved over their
// names. A failure, or SIGINT, SIGTERM or SIGHUP meanwhile, removes the new
// files and leaves what the names held before.
class OutputFiles
{
protected:
  // ----- construction: objects come only from create and end in destroy
  OutputFiles() {}
  ~OutputFiles() {}

public:
  // ----- construction and lifetime
  static ErrVal create(OutputFiles*& rpcFiles);
  /// The new files of the names; a detail line names the first that cannot be made.
  ErrVal init(const std::vector<std::string>& rastrNames);
  ErrVal destroy(); ///< removes the new files not yet moved, deletes the object

  // ----- writing
  FILE*  getFile(UInt uiOutput) { return m_apFile[uiOutput]; }
  /// Closes every file and moves each over its name; a detail line names a failure.
  ErrVal commit();

protected:
  void xRemoveAll();

protected:
  std::vector<std::string> m_astrName;
  std::vector<FILE*>       m_apFile;
};

#endif
