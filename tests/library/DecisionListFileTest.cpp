// Reading a decision list back, as the companions do through
// AnalyserLibrary.h: the indices of a list as the analyser writes it, and
// one detail line naming the list, the value and its line for each kind of
// list that is wrong.
#include <string>
#include <sys/stat.h>
#include <vector>

#include "AnalyserLibrary.h"
#include "Expectations.h"

namespace
{
struct ListCase
{
  const char*       pcName;
  const char*       pcContent; ///< null: no file of that name
  bool              bRead;
  std::vector<UInt> auiFrames; ///< the indices read, before the fault where there is one
  std::string       strWhat;   ///< what follows the list's name on the detail line
};

std::vector<ListCase> listCases()
{
  return {
      {"a list as the analyser writes it", "4\n8\n12\n", true, {4, 8, 12}, ""},
      {"an empty list", "", true, {}, ""},
      {"blanks, tabs and empty lines between", " 0\t2\n\n5 ", true, {0, 2, 5}, ""},
      {"the last frame index a run can have", "16777215\n", true, {16777215}, ""},
      {"a word", "4\nx4\n", false, {4}, ", value 2 on line 2: \"x4\" is no decimal integer"},
      {"a number beyond 32 bits",
       "4294967296\n",
       false,
       {},
       ", value 1 on line 1: \"4294967296\" is outside the 32-bit range"},
      {"a negative index",
       "-1\n",
       false,
       {},
       ", value 1 on line 1: frame index -1 is not 0 to 16777215"},
      {"an index of the largest frame count",
       "0\n16777216\n",
       false,
       {0},
       ", value 2 on line 2: frame index 16777216 is not 0 to 16777215"},
      {"an index below the one before",
       "4\n8\n6\n",
       false,
       {4, 8},
       ", value 3 on line 3: frame index 6 is not above 8, the one before"},
      {"an index twice",
       "4 4\n",
       false,
       {4},
       ", value 2 on line 1: frame index 4 is not above 4, the one before"},
      {"no such list", nullptr, false, {}, ": cannot open: No such file or directory"},
  };
}

void PrintTo(const ListCase& rcCase, std::ostream* pcStream)
{
  *pcStream << rcCase.pcName;
}

class DecisionListFile : public testing::TestWithParam<ListCase>
{
};

TEST_P(DecisionListFile, GivesItsIndicesOrNamesWhatIsWrong)
{
  const ListCase&   rcCase = GetParam();
  TempFolder        cFolder;
  const std::string strList = cFolder.file("l1_decisions.txt");
  if (rcCase.pcContent != nullptr)
  {
    cFolder.write("l1_decisions.txt", rcCase.pcContent);
  }
  std::vector<UInt> auiFrames = {99}; // what was there before goes
  testing::internal::CaptureStderr();
  const bool        bRead = readDecisionList(strList, auiFrames);
  const std::string strErr = testing::internal::GetCapturedStderr();
  EXPECT_EQ(bRead, rcCase.bRead);
  EXPECT_EQ(auiFrames, rcCase.auiFrames);
  EXPECT_EQ(strErr, rcCase.bRead ? ""
                                 : "DRAVAnalyser: decision list \"" + strList + "\"" +
                                       rcCase.strWhat + "\n");
}

INSTANTIATE_TEST_SUITE_P(Lists, DecisionListFile, testing::ValuesIn(listCases()),
                         rowName<ListCase>);

// A folder opens, and its read fails: a read error, never an empty list.
TEST(DecisionListFileRead, FolderIsAReadError)
{
  TempFolder cFolder;
  makeFolder(cFolder.file("lists"));
  std::vector<UInt> auiFrames;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(readDecisionList(cFolder.file("lists"), auiFrames));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "DRAVAnalyser: decision list \"" + cFolder.file("lists") +
                "\", value 1 on line 1: cannot read: Is a directory\n");
}
} // namespace
