/*
 * Turns the command line into an EncodeOptions, or into a detail line and a refusal. readOptions
 * first looks for --help and --version, then feeds the arguments to readArgument, which finds the
 * option through optionValue and passes its value to a reader that checks it alone. Rules that
 * span several options wait for checkTogether, since options may come in any order.
 * checkLayerSizes stands apart: it needs the final picture size, which for Y4M is known only once
 * the input is open.
 */
#include "Options.h"

#include <cstdio>
#include <cstring>

#include "AnalyserLibrary.h"

namespace
{
// Printed on standard output by --help, on standard error when there are no arguments, and below
// the detail line that names a missing option. It ends in a line feed, so HELP can follow
// directly.
const char* const USAGE =
    "usage: DRAVEncodeVP9 --size WxH --frames N [--rate R] --layers K --q Q0,Q1[,Q2]\n"
    "                     --ilp on|off|lists [--list L=FILE]... [--speed S]\n"
    "                     [--error-resilient on|off] -o OUT INPUT\n";

const char* const HELP =
    "\n"
    "Encodes INPUT (raw planar YUV 4:2:0 of --size, or Y4M) as K VP9 spatial layers\n"
    "through libvpx, each half the width and height of the one above, one fixed\n"
    "quantizer per layer, base layer first. Writes OUT.ivf, one bit count file per\n"
    "layer (OUT_l0.txt, ...) and OUT_ilp.txt, the inter-layer prediction the\n"
    "encoder used, and prints a summary per layer.\n"
    "\n"
    "  --size WxH             top layer's size (for Y4M, read from its header)\n"
    "  --frames N             frames to encode, from the first\n"
    "  --rate R               pictures per second (default 30, or the Y4M header's)\n"
    "  --layers K             2 or 3 spatial layers\n"
    "  --q Q0,Q1[,Q2]         quantizer of each layer, 0 to 63\n"
    "  --ilp on|off|lists     inter-layer prediction for every picture, none,\n"
    "                         or all but the frame indices of each --list\n"
    "  --list L=FILE          decision list of enhancement layer L (--ilp lists)\n"
    "  --speed S              libvpx real-time speed, 5 to 9 (default 8)\n"
    "  --error-resilient on|off  on (default): every layer decodes on its own\n"
    "  -o OUT                 prefix of the output names\n"
    "  --help, --version\n"
    "\n"
    "More: man DRAVEncodeVP9\n";

// "--name VALUE" or "--name=VALUE": the value, or null when the argument is another option.
const char* optionValue(int argc, char** argv, int& riArg, const char* pcName, bool& rbMissing)
{
  // The result points into argv and is not a copy. "--size=64x32" yields "64x32" from the same
  // argument; "--size 64x32" steps riArg on to the value, so the caller's loop does not see it
  // again as an input name.
  const char*  pcArg = argv[riArg];
  const size_t uiLength = strlen(pcName);
  if (strncmp(pcArg, pcName, uiLength) != 0)
  {
    return nullptr;
  }
  if (pcArg[uiLength] == '=')
  {
    return pcArg + uiLength + 1;
  }
  // A longer name that merely starts with pcName is another option: without this test "--listing"
  // would pass for "--list".
  if (pcArg[uiLength] != '\0')
  {
    return nullptr;
  }
  // Null alone would look like "not this option", so rbMissing tells the caller that the name
  // matched but the arguments ran out.
  if (riArg + 1 >= argc)
  {
    rbMissing = true;
    return nullptr;
  }
  return argv[++riArg];
}

// A whole number of decimal digits from uiLow to uiHigh, and nothing else.
bool readWhole(const char* pcText, size_t uiLength, UInt uiLow, UInt uiHigh, UInt& ruiValue)
{
  // Ten digits at most keep the sum below 10^10, far inside 64 bits, so the range test sees the
  // true value and the cast to UInt comes after it. The length is passed in because a number may
  // end at an 'x', a comma or an '=' instead of the end of the text. On failure ruiValue is left
  // as it was.
  if (uiLength == 0 || uiLength > 10)
  {
    return false;
  }
  unsigned long long ullValue = 0;
  for (size_t ui = 0; ui < uiLength; ui++)
  {
    if (pcText[ui] < '0' || pcText[ui] > '9')
    {
      return false;
    }
    ullValue = ullValue * 10 + static_cast<unsigned>(pcText[ui] - '0');
  }
  if (ullValue < uiLow || ullValue > uiHigh)
  {
    return false;
  }
  ruiValue = static_cast<UInt>(ullValue);
  return true;
}

bool readWhole(const char* pcText, UInt uiLow, UInt uiHigh, UInt& ruiValue)
{
  return readWhole(pcText, strlen(pcText), uiLow, uiHigh, ruiValue);
}

// Returns false in all cases, so that a reader can report and fail in one return statement, also
// behind an || when readWhole has failed.
bool refuse(const char* pcOption, const char* pcValue, const char* pcWhy)
{
  reportDetail("%s %s: %s", pcOption, quotedText(pcValue).c_str(), pcWhy);
  return false;
}

bool readSize(const char* pcValue, EncodeOptions& rcOptions)
{
  // Splits at the first 'x': 1280x720 gives 1280 and 720, while in 1280x720x3 the second part is
  // "720x3" and is refused.
  const char* pcX = strchr(pcValue, 'x');
  if (pcX == nullptr ||
      !readWhole(pcValue, static_cast<size_t>(pcX - pcValue), 1, 16384, rcOptions.m_uiWidth) ||
      !readWhole(pcX + 1, 1, 16384, rcOptions.m_uiHeight))
  {
    return refuse("--size", pcValue, "not WIDTHxHEIGHT, each a whole number of pixels from 1 to 16384");
  }
  rcOptions.m_bSizeGiven = true;
  return true;
}

// Walks the comma-separated pieces, with ruiCount as the layer index on the way and as the number
// of quantizers at the end. "20,30" stores 20 for layer 0 and 30 for layer 1, then adds one more
// and returns with 2. A single quantizer passes here too; checkTogether compares the count with
// the layers.
bool readQuantizers(const char* pcValue, EncodeOptions& rcOptions, UInt& ruiCount)
{
  ruiCount = 0;
  for (const char* pc = pcValue;; ruiCount++)
  {
    const char*  pcComma = strchr(pc, ',');
    const size_t uiLength = pcComma != nullptr ? static_cast<size_t>(pcComma - pc) : strlen(pc);
    UInt         uiQ = 0;
    // Reads with a wider range first so that a plain number that is too large gets its own
    // message: "20,64" names quantizer 64 of layer 1, while "20,1000" or "20,x" falls to the
    // general one below.
    if (ruiCount < MAX_LAYERS && readWhole(pc, uiLength, 0, 999, uiQ) && uiQ > MAX_QUANTIZER)
    {
      reportDetail("--q %s: quantizer %u of layer %u is outside 0 to 63", quotedText(pcValue).c_str(),
                   uiQ, ruiCount);
      return false;
    }
    // The count is tested before the value is stored, so a piece too many is refused and not
    // written past the last layer's entry. An empty piece, as in "20,,30", has length 0 and fails
    // in readWhole.
    if (ruiCount == MAX_LAYERS || !readWhole(pc, uiLength, 0, MAX_QUANTIZER, uiQ))
    {
      return refuse("--q", pcValue, "not 2 or 3 quantizers from 0 to 63, separated by commas");
    }
    rcOptions.m_auiQuantizer[ruiCount] = uiQ;
    if (pcComma == nullptr)
    {
      ruiCount++;
      return true;
    }
    pc = pcComma + 1;
  }
}

bool readIlp(const char* pcValue, EncodeOptions& rcOptions)
{
  if (strcmp(pcValue, "on") == 0)
  {
    rcOptions.m_eIlp = ILP_ON;
  }
  else if (strcmp(pcValue, "off") == 0)
  {
    rcOptions.m_eIlp = ILP_OFF;
  }
  else if (strcmp(pcValue, "lists") == 0)
  {
    rcOptions.m_eIlp = ILP_LISTS;
  }
  else
  {
    return refuse("--ilp", pcValue, "not on, off or lists");
  }
  return true;
}

bool readList(const char* pcValue, EncodeOptions& rcOptions)
{
  // The first '=' ends the layer number, so the file name may hold others: "1=a=b.txt" is layer 1
  // and "a=b.txt". Whether that layer exists in this encode is left to checkTogether, because
  // --layers may come later.
  const char* pcEquals = strchr(pcValue, '=');
  ListOption  cList;
  if (pcEquals == nullptr || pcEquals[1] == '\0' ||
      !readWhole(pcValue, static_cast<size_t>(pcEquals - pcValue), 1, MAX_LAYERS - 1,
                 cList.m_uiLayer))
  {
    return refuse("--list", pcValue, "not L=FILE with an enhancement layer L of 1 or 2");
  }
  cList.m_strFile = pcEquals + 1;
  rcOptions.m_acLists.push_back(cList);
  return true;
}

bool readSwitch(const char* pcOption, const char* pcValue, bool& rbValue)
{
  // Anything else is refused before rbValue is touched, so the setting changes only on a valid
  // word.
  if (strcmp(pcValue, "on") != 0 && strcmp(pcValue, "off") != 0)
  {
    return refuse(pcOption, pcValue, "not on or off");
  }
  rbValue = strcmp(pcValue, "on") == 0;
  return true;
}

// One argument, and the value after it when it takes one.
bool readArgument(int argc, char** argv, int& riArg, EncodeOptions& rcOptions, UInt& ruiQuantizers,
                  bool& rbLayersGiven)
{
  // Stays set across the calls below: an option at the very end without its value matches one
  // name, gets null, and then matches no other.
  bool        bMissing = false;
  const char* pcValue = nullptr;
  if ((pcValue = optionValue(argc, argv, riArg, "--size", bMissing)) != nullptr)
  {
    return readSize(pcValue, rcOptions);
  }
  if ((pcValue = optionValue(argc, argv, riArg, "--frames", bMissing)) != nullptr)
  {
    // readWhole fails without a message, and refuse then gives the reason and the false that ends
    // the parsing.
    return readWhole(pcValue, 1, MAX_FRAME_NUM, rcOptions.m_uiFrames) ||
           refuse("--frames", pcValue, "not a frame count from 1 to 16777216");
  }
  if ((pcValue = optionValue(argc, argv, riArg, "--rate", bMissing)) != nullptr)
  {
    return readWhole(pcValue, 1, 1000, rcOptions.m_uiRate) ||
           refuse("--rate", pcValue, "not a whole number of pictures per second from 1 to 1000");
  }
  if ((pcValue = optionValue(argc, argv, riArg, "--layers", bMissing)) != nullptr)
  {
    // Noted even if the value turns out bad; it lets checkTogether tell a given --layers from the
    // value m_uiLayers started with.
    rbLayersGiven = true;
    return readWhole(pcValue, 2, MAX_LAYERS, rcOptions.m_uiLayers) ||
           refuse("--layers", pcValue, "not 2 or 3 spatial layers");
  }
  if ((pcValue = optionValue(argc, argv, riArg, "--q", bMissing)) != nullptr)
  {
    return readQuantizers(pcValue, rcOptions, ruiQuantizers);
  }
  if ((pcValue = optionValue(argc, argv, riArg, "--ilp", bMissing)) != nullptr)
  {
    return readIlp(pcValue, rcOptions);
  }
  if ((pcValue = optionValue(argc, argv, riArg, "--list", bMissing)) != nullptr)
  {
    return readList(pcValue, rcOptions);
  }
  if ((pcValue = optionValue(argc, argv, riArg, "--speed", bMissing)) != nullptr)
  {
    return readWhole(pcValue, 5, 9, rcOptions.m_uiSpeed) ||
           refuse("--speed", pcValue, "not a real-time speed from 5 to 9");
  }
  if ((pcValue = optionValue(argc, argv, riArg, "--error-resilient", bMissing)) != nullptr)
  {
    return readSwitch("--error-resilient", pcValue, rcOptions.m_bErrorResilient);
  }
  if ((pcValue = optionValue(argc, argv, riArg, "-o", bMissing)) != nullptr)
  {
    rcOptions.m_strOutput = pcValue;
    return !rcOptions.m_strOutput.empty() || refuse("-o", pcValue, "an empty name");
  }
  // Must come before the unknown option test, or a trailing "--size" would be reported as unknown.
  if (bMissing)
  {
    reportDetail("%s needs a value", argv[riArg]);
    return false;
  }
  // A lone "-" is not taken for an option and goes on as the input name.
  if (argv[riArg][0] == '-' && argv[riArg][1] != '\0')
  {
    reportDetail("unknown option %s (DRAVEncodeVP9 --help lists them)", quotedText(argv[riArg]).c_str());
    return false;
  }
  if (!rcOptions.m_strInput.empty())
  {
    reportDetail("two inputs, %s and %s: give one", quotedText(rcOptions.m_strInput).c_str(),
                 quotedText(argv[riArg]).c_str());
    return false;
  }
  rcOptions.m_strInput = argv[riArg];
  return true;
}

// What the options say together: everything needed is there, and fits.
bool checkTogether(EncodeOptions& rcOptions, UInt uiQuantizers, bool bLayersGiven)
{
  // Names the first gap in this order. A frame count of 0 can stand for "not given" because
  // readArgument takes none below 1, and likewise a --q that was accepted counts at least one
  // quantizer.
  const char* pcMissing = !bLayersGiven                   ? "--layers"
                          : rcOptions.m_uiFrames == 0     ? "--frames"
                          : uiQuantizers == 0             ? "--q"
                          : rcOptions.m_strOutput.empty() ? "-o OUT"
                          : rcOptions.m_strInput.empty()  ? "the input file"
                                                          : nullptr;
  if (pcMissing != nullptr)
  {
    reportDetail("%s is missing\n%s", pcMissing, USAGE);
    return false;
  }
  if (uiQuantizers != rcOptions.m_uiLayers)
  {
    reportDetail("--q gives %u quantizers for %u layers: one per layer, the base layer first",
                 uiQuantizers, rcOptions.m_uiLayers);
    return false;
  }
  bool abListed[MAX_LAYERS] = {};
  for (const ListOption& rcList : rcOptions.m_acLists)
  {
    // Puts the option's value back together for the messages, as only its two parts were kept.
    const std::string strList =
        std::to_string(rcList.m_uiLayer) + "=" + rcList.m_strFile;
    if (rcOptions.m_eIlp != ILP_LISTS)
    {
      return refuse("--list", strList.c_str(), "decision lists need --ilp lists");
    }
    // With --layers 2 the only layer above the base is 1, so "2=FILE", which readList let through,
    // is refused here. planPrediction relies on this when it uses the layer as a row number.
    if (rcList.m_uiLayer >= rcOptions.m_uiLayers)
    {
      return refuse("--list", strList.c_str(), "no such enhancement layer: the layers above the base are 1 to K-1");
    }
    if (abListed[rcList.m_uiLayer])
    {
      return refuse("--list", strList.c_str(), "a second list for the same layer");
    }
    abListed[rcList.m_uiLayer] = true;
  }
  return true;
}
} // namespace

OptionsResult readOptions(int argc, char** argv, EncodeOptions& rcOptions)
{
  // A pass of its own, so --help or --version is answered wherever it stands, even behind an
  // argument that would be refused.
  for (int iArg = 1; iArg < argc; iArg++)
  {
    if (strcmp(argv[iArg], "--help") == 0)
    {
      printf("%s%s", USAGE, HELP);
      return OPTIONS_HELP;
    }
    if (strcmp(argv[iArg], "--version") == 0)
    {
      printf("DRAVEncodeVP9 %s\n", DRAV_VERSION);
      return OPTIONS_VERSION;
    }
  }
  if (argc == 1)
  {
    fputs(USAGE, stderr);
    return OPTIONS_REFUSED;
  }
  UInt uiQuantizers = 0;
  bool bLayersGiven = false;
  // iArg goes in by reference: when an option takes the next argument as its value, readArgument
  // moves it on, and the loop's own step then lands behind the value.
  for (int iArg = 1; iArg < argc; iArg++)
  {
    if (!readArgument(argc, argv, iArg, rcOptions, uiQuantizers, bLayersGiven))
    {
      return OPTIONS_REFUSED;
    }
  }
  return checkTogether(rcOptions, uiQuantizers, bLayersGiven) ? OPTIONS_RUN : OPTIONS_REFUSED;
}

bool checkLayerSizes(const EncodeOptions& rcOptions, const std::string& strWhere)
{
  // Each layer halves the one above, and the base layer's sides must be even for its chroma.
  const UInt uiDivisor = 1u << rcOptions.m_uiLayers;
  // Three layers need multiples of 8: 1280x720 passes and has a base of 320x180, both even.
  // 1366x768 fails even with two layers, since 1366 leaves 2 when divided by 4.
  if (rcOptions.m_uiWidth % uiDivisor == 0 && rcOptions.m_uiHeight % uiDivisor == 0)
  {
    return true;
  }
  reportDetail("%s: size %ux%u cannot be halved into %u layers: width and height must be "
               "multiples of %u, so that every layer has whole, even sides",
               strWhere.c_str(), rcOptions.m_uiWidth, rcOptions.m_uiHeight, rcOptions.m_uiLayers,
               uiDivisor);
  return false;
}
