#include "AnalyserLibrary.h"

std::string insertFileLabel(const std::string& rcName, const std::string& rcLabel)
{
  std::string            strLabelled = rcName;
  std::string::size_type uiDot = strLabelled.rfind('.');
  // With "_1", "a.b.txt" becomes "a.b_1.txt" and "list" becomes "list_1".
  strLabelled.insert(uiDot == std::string::npos ? strLabelled.size() : uiDot, rcLabel);
  return strLabelled;
}
