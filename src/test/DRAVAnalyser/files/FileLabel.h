#ifndef DRAV_FILES_FILELABEL_H
#define DRAV_FILES_FILELABEL_H

#include <string>

// The name with the label inserted before its last '.'; a name without a
// '.' gets the label at its end.
std::string insertFileLabel(const std::string& rcName, const std::string& rcLabel);

#endif
