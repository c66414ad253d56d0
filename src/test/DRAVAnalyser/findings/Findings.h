#ifndef DRAV_FINDINGS_FINDINGS_H
#define DRAV_FINDINGS_FINDINGS_H

#include <string>
#include <vector>

#include "DRAVAnalyser.h"
#include "DRAVParameters.h"

// Mistakes in a run's inputs that the analyser takes without a word, found
// before it decides: DRAVInspect prints each text as a finding,
// DRAVAnalyser as a warning on standard error. Each text names the file,
// the line and the value; each function returns its texts in order.

// After reading, before the checks: a value that the reader took only the
// start of ("59.94" read as 59, "1,05" as 1), and an enhancement layer's
// ratio of 2 or more, likely a percentage ("5" for 1.05).
std::vector<std::string> findValuesAsWritten(DRAVParameters& rcParameters);

// Before the label is applied: a name whose last '.' stands in a folder
// name, where the label would land ("../bits/l0" with "_qp32" becomes
// "._qp32./bits/l0"). The base layer's list, never written, is not checked.
std::vector<std::string> findLabelInFolders(DRAVParameters&    rcParameters,
                                            const std::string& rstrLabel);

// After the label: one file named for both bit counts of an enhancement
// layer, which makes every shared picture drop prediction at no cost. The
// base layer has no layer below and may name one file twice.
std::vector<std::string> findOneFileForBoth(DRAVParameters& rcParameters);

// After loading: each bit count file whose values are fewer or more than its
// layer's pictures (the frame count over the layer's step, rounded up), or
// whose rest could not be read; and a frame count that is the number of a
// layer's pictures rather than of the input's frames.
std::vector<std::string> findFileLengths(DRAVParameters& rcParameters, DRAVAnalyser& rcAnalyser);

// After loading: each enhancement layer's decision list that the analyser
// would fail to write, as far as that shows without writing anything: a
// missing folder or one that takes no new file, a folder in place of the
// list, a list that cannot be opened for writing, a closed descriptor, a
// full device.
std::vector<std::string> findUnwritableLists(DRAVParameters& rcParameters);

#endif
