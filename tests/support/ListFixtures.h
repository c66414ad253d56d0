#ifndef DRAV_SUPPORT_LISTFIXTURES_H
#define DRAV_SUPPORT_LISTFIXTURES_H

#include <map>
#include <string>

#include "Scenario.h"

// Fixtures of the tests of decision lists: scenarios whose lists are long,
// the messages of a list that cannot be written, and what a folder holds.

// What standard output gets when a list cannot be written.
extern const char* const LIST_ERROR;

// The detail line on standard error of a list that cannot be written:
// pcStep "open", "write" or "replace", and the system's reason for iErrno.
std::string listDetail(const char* pcStep, int iLayer, const std::string& strList, int iErrno);

// The warning of such a list before any layer is decided, about its line of
// cfg.txt, with the step and reason its detail line will give.
std::string listWarning(const char* pcStep, int iLayer, const std::string& strList, int iErrno);

// The one line of a list refused as another file of the run, before
// anything is read or written: strRole "the configuration file", ...
std::string alsoIs(int iLayer, const std::string& strList, const std::string& strRole,
                   const std::string& strName);

// Its detail line on standard error, about line iLine of cfg.txt: the other
// file's role and name, and whether writing would "overwrite" an input or
// "replace" a list written before.
std::string listRefused(int iLine, const std::string& strRole, const std::string& strName,
                        const char* pcEffect);

// Three layers whose layers 1 and 2 each drop prediction at frame index 0:
// both lists hold the line 0.
Scenario threeLayersDroppingFrame0();

// Both layers at the input rate and every picture free to drop: layer 1's
// list holds every index below the frame count, one line each.
Scenario    everyPictureDropped(int iFrames);
std::string everyPictureDroppedReport(int iFrames);
std::string everyIndex(int iFrames); ///< "0\n1\n...", that list's text

// Writes the scenario with layer 1's list named strList.
void writeWithList(const TempFolder& rcFolder, const Scenario& rcScenario,
                   const std::string& strList);

// Every entry under the folder but the run's captured streams, by its name
// relative to the folder: "file " and its content, "link to " and its text,
// "folder", "fifo", "device M:m" (its numbers), or "other".
std::map<std::string, std::string> snapshot(const TempFolder& rcFolder);

#endif
