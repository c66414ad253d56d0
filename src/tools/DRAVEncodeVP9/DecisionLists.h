#ifndef DRAV_ENCODEVP9_DECISIONLISTS_H
#define DRAV_ENCODEVP9_DECISIONLISTS_H

#include <string>
#include <vector>

#include "Err.h"
#include "Types.h"

// A decision list as DRAVAnalyser writes it, one frame index per line,
// read with the analyser's own reader of whole numbers: the frame indices
// of a layer whose pictures drop inter-layer prediction. Any order is
// taken, and an index listed twice counts once. A detail line names the
// file, the line and the value of a fault: a file that cannot be opened or
// read, a token that is no frame index, an index beyond the frames.
ErrVal readDecisionList(const std::string& strName, UInt uiLayer, UInt uiFrames,
                        std::vector<bool>& rabDrops);

#endif
