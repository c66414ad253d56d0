#ifndef DRAV_ENCODEVP9_OPTIONS_H
#define DRAV_ENCODEVP9_OPTIONS_H

#include <string>
#include <vector>

#include "Types.h"

// The most spatial layers the encoder makes, and the quantizer range of
// libvpx's command line (vpxenc --min-q/--max-q).
const UInt MAX_LAYERS = 3;
const UInt MAX_QUANTIZER = 63;

// How the enhancement layers use inter-layer prediction.
enum IlpMode
{
  ILP_ON,   ///< every picture of every enhancement layer may predict from the layer below
  ILP_OFF,  ///< none does
  ILP_LISTS ///< the listed frame indices of a layer drop it, all others keep it
};

// A --list L=FILE.
struct ListOption
{
  UInt        m_uiLayer;
  std::string m_strFile;
};

// The command line, checked.
struct EncodeOptions
{
  UInt                    m_uiWidth = 0;  ///< of the top layer; 0 until --size or a Y4M header gives it
  UInt                    m_uiHeight = 0;
  bool                    m_bSizeGiven = false;
  UInt                    m_uiFrames = 0;
  UInt                    m_uiRate = 0;   ///< pictures per second; 0 when --rate is absent
  UInt                    m_uiLayers = 0;
  UInt                    m_auiQuantizer[MAX_LAYERS] = {};
  IlpMode                 m_eIlp = ILP_ON;
  std::vector<ListOption> m_acLists;
  std::string             m_strOutput;    ///< the prefix of every output name
  std::string             m_strInput;
  UInt                    m_uiSpeed = 8;  ///< libvpx's real-time speed (cpu-used)
  bool                    m_bErrorResilient = true;
};

enum OptionsResult
{
  OPTIONS_RUN,     ///< the options are complete and checked
  OPTIONS_HELP,    ///< --help: the usage was printed
  OPTIONS_VERSION, ///< --version: the version was printed
  OPTIONS_REFUSED  ///< a detail line said why
};

// Reads and checks the command line. The frame size of a Y4M input is
// checked against the layers only once its header has been read.
OptionsResult readOptions(int argc, char** argv, EncodeOptions& rcOptions);

// Whether the layers halve the top size into whole, even sides; a detail line when not.
bool checkLayerSizes(const EncodeOptions& rcOptions, const std::string& strWhere);

#endif
