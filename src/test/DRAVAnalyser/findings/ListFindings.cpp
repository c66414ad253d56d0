// The decision lists that the run would fail to write, told before any
// layer is decided, without writing anything.
#include <cstring>
#include <string>

#include "Findings.h"
#include "files/FileReplacement.h"
#include "files/TextExcerpt.h"

std::vector<std::string> findUnwritableLists(DRAVParameters& rcParameters)
{
  std::vector<std::string> astrFindings;
  for (UInt uiLayer = 1; uiLayer < rcParameters.getLayerNum(); uiLayer++)
  {
    const PLAYERPARAMETERS pcLayer = rcParameters.getLayerParameter(uiLayer);
    WriteFailure           cFailure{"", 0};
    if (canWriteWholeFile(pcLayer->m_strOutputFile, cFailure))
    {
      continue;
    }
    astrFindings.push_back(
        rcParameters.whereInConfig(pcLayer->m_acValues[LIST_FILE_VALUE].m_uiLine) + ": cannot " +
        cFailure.m_pcStep + " the decision list of layer " + std::to_string(uiLayer) + " " +
        quotedText(pcLayer->m_strOutputFile) + ": " + strerror(cFailure.m_iErrno));
  }
  return astrFindings;
}
