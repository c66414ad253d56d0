// No file of the run may be both read and written, or written twice: a
// decision list named like the configuration, a bit count file or another
// list would overwrite it after it was read, or silently replace the
// earlier list. Lists that go through one open stream (/dev/stdout for
// every layer) are the exception: each comes after the one before, and
// nothing is replaced. A bit count file may not be a stream the run
// writes, and a list may not replace the file the report goes to.
#include <string>
#include <unistd.h>

#include "DRAVParameters.h"
#include "Diagnostics.h"
#include "Limits.h"
#include "files/FileIdentity.h"
#include "files/TextExcerpt.h"

namespace
{
// A file of the run and the part it plays.
struct FileRole
{
  std::string  m_strRole; ///< "the configuration file", "the decision list of layer 1", ...
  std::string  m_strName; ///< as configured, with the label
  FileIdentity m_cIdentity;
};

FileRole roleOf(const std::string& rstrRole, const std::string& rstrName)
{
  return FileRole{rstrRole, rstrName, identifyFile(rstrName)};
}

std::string ofLayer(const char* pcRole, UInt uiLayer)
{
  return std::string(pcRole) + " of layer " + std::to_string(uiLayer);
}

// "Decision list of layer L "NAME" is also ROLE "OTHER"", on standard output.
std::string refusalMessage(UInt uiLayer, const FileRole& rcList, const FileRole& rcOther)
{
  return "Decision list of layer " + std::to_string(uiLayer) + " \"" + rcList.m_strName +
         "\" is also " + rcOther.m_strRole + " \"" + rcOther.m_strName + "\"\n";
}

// Why the list is refused, for the detail line: writing it would overwrite
// an input after it was read, or replace a list written before.
std::string refusalRule(const FileRole& rcOther, bool bInput)
{
  return "a decision list may not be " + rcOther.m_strRole + " " + quotedText(rcOther.m_strName) +
         ": writing the list would " + (bInput ? "overwrite" : "replace") + " it";
}

// "Bit count file ROLE of layer L "NAME" is a stream the run writes", on
// standard output: the role without its article.
std::string streamRefusalMessage(const FileRole& rcFile)
{
  return "B" + rcFile.m_strRole.substr(5) + " \"" + rcFile.m_strName +
         "\" is a stream the run writes\n";
}

// Standard output, standard error, or the end of a pipe the run writes
// into: reading it would wait for the run's own output, or read it back.
std::string streamRule(const FileRole& rcFile)
{
  return "a bit count file may not be a stream the run writes (descriptor " +
         std::to_string(rcFile.m_cIdentity.m_iDescriptor) +
         "): reading it would wait for the run's own output";
}
} // namespace

ErrVal DRAVParameters::checkFileRoles(const Char* pcConfigFile)
{
  // The inputs in the order the configuration names them, then each list
  // written so far: a list meets the first of them it is the same file as.
  // Layer 0's list is never written, so it plays no part.
  FileRole acRoles[1 + 3 * MAX_LAYER_NUM];
  UInt     uiRoles = 0;
  acRoles[uiRoles++] = roleOf("the configuration file", pcConfigFile);
  for (UInt uiLayer = 0; uiLayer < m_uiLayerNum; uiLayer++)
  {
    const LayerParameters& rcLayer = m_pcLayerParameters[uiLayer];
    for (const LayerValue eValue : {WITHOUT_FILE_VALUE, WITH_FILE_VALUE})
    {
      const bool     bWith = eValue == WITH_FILE_VALUE;
      const FileRole cFile = roleOf(
          ofLayer(bWith ? "the bit count file with inter-layer prediction"
                        : "the bit count file without inter-layer prediction",
                  uiLayer),
          bWith ? rcLayer.m_strInputFileWithInterPred : rcLayer.m_strInputFileWithoutInterPred);
      if (cFile.m_cIdentity.m_bOutputStream)
      {
        reportDetail("%s: %s", whereInConfig(rcLayer.m_acValues[eValue].m_uiLine).c_str(),
                     streamRule(cFile).c_str());
        return m_cFault.set(CAUSE_REFUSED, streamRefusalMessage(cFile));
      }
      acRoles[uiRoles++] = cFile;
    }
  }
  const UInt uiInputs = uiRoles;
  for (UInt uiLayer = 1; uiLayer < m_uiLayerNum; uiLayer++)
  {
    const FileRole cList =
        roleOf(ofLayer("the decision list", uiLayer), m_pcLayerParameters[uiLayer].m_strOutputFile);
    // A FIFO or a device (/dev/null for every list) holds nothing to lose.
    for (UInt uiRole = 0; uiRole < uiRoles && cList.m_cIdentity.m_bHoldsData; uiRole++)
    {
      const bool bStreamAfterStream = uiRole >= uiInputs && cList.m_cIdentity.m_bOpenStream &&
                                      acRoles[uiRole].m_cIdentity.m_bOpenStream;
      if (!bStreamAfterStream && isSameFile(cList.m_cIdentity, acRoles[uiRole].m_cIdentity))
      {
        const UInt uiLine = m_pcLayerParameters[uiLayer].m_acValues[LIST_FILE_VALUE].m_uiLine;
        reportDetail("%s: %s", whereInConfig(uiLine).c_str(),
                     refusalRule(acRoles[uiRole], uiRole < uiInputs).c_str());
        return m_cFault.set(CAUSE_REFUSED, refusalMessage(uiLayer, cList, acRoles[uiRole]));
      }
    }
    acRoles[uiRoles++] = cList;
  }
  return Err::m_nOK;
}

ErrVal DRAVParameters::checkStandardOutput()
{
  // A list written through a stream goes after what the stream holds; only
  // a list moved over the file that standard output goes to (by > or >>)
  // takes the report, and every earlier one in it, away.
  const FileRole cOutput{"standard output", "/dev/stdout", identifyOpenStream(STDOUT_FILENO)};
  for (UInt uiLayer = 1; uiLayer < m_uiLayerNum; uiLayer++)
  {
    const FileRole cList =
        roleOf(ofLayer("the decision list", uiLayer), m_pcLayerParameters[uiLayer].m_strOutputFile);
    if (cList.m_cIdentity.m_bHoldsData && !cList.m_cIdentity.m_bOpenStream &&
        isSameFile(cList.m_cIdentity, cOutput.m_cIdentity))
    {
      const UInt uiLine = m_pcLayerParameters[uiLayer].m_acValues[LIST_FILE_VALUE].m_uiLine;
      reportDetail(
          "%s: a decision list may not be %s %s: writing the list would replace the report",
          whereInConfig(uiLine).c_str(), cOutput.m_strRole.c_str(),
          quotedText(cOutput.m_strName).c_str());
      return m_cFault.set(CAUSE_REFUSED, refusalMessage(uiLayer, cList, cOutput));
    }
  }
  return Err::m_nOK;
}
