// End-to-end cases for samplediff: each row writes its own YUV fixtures into a fresh folder, runs
// the program there and compares standard output, standard error and exit status exactly.
// Built for the same platform as samplediff, so the one table checks the Linux and the Windows
// program alike (the latter under Wine).
//
//   samplediff_cases SAMPLEDIFF SCRATCH_DIR "case name"   runs one case (exit 0, 1, or 77: skipped)
//   samplediff_cases --list                               prints the case names
//
// CMake registers one CTest test per name that --list prints, after each build of the driver.

#ifndef _WIN32
#define _XOPEN_SOURCE 700 // fork, dup2, realpath, setrlimit, mkfifo, nanosleep
#endif

#include "SampleDiffLine.h"
#include "testutil.h"

#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#endif

enum
{
  SKIPPED = 77
};

typedef enum
{
  WRITTEN,   // a file of the row's frames and tail
  ABSENT,    // no such path
  DIRECTORY, // a folder of that name: Linux opens it and fails to read, Windows fails to open
  FIFO, // a named pipe that the case feeds one frame at a time, watching the output; Linux only
} PathKind;

typedef enum
{
  TO_FILE,        // captured and compared
  TO_FULL_DEVICE, // a full device of the case's own: every write fails; Linux only
  TO_READ_ONLY,   // a descriptor open for reading only: every write fails, on both platforms
} StdoutKind;

typedef struct
{
  int           frame;  ///< frame index; the partial frame after the last whole one too
  int           offset; ///< byte inside that frame
  unsigned char test;   ///< value written into the test file there
  unsigned char ref;    ///< value written into the reference file there
} Edit;

typedef struct
{
  const char* name;    ///< what the row checks, also its CTest name
  const char* argv[8]; ///< command line, program name as invoked first; the files named
                       ///< third and fourth are written, unless told otherwise
  int         width;   ///< picture size the fixtures are cut into
  int         height;
  int         test_frames; ///< whole frames of the test file
  int         test_tail;   ///< bytes after them
  int         ref_frames;
  int         ref_tail;
  PathKind    test_kind;
  PathKind    ref_kind;
  bool        control_bytes; ///< fill with 0x1A 0x0D 0x0A only, which text mode would mangle
  bool        all_differ;    ///< the reference holds every test byte plus one
  Edit        edits[8];      ///< bytes set after the fill, both files at the same place
  int         edit_count;
  StdoutKind  stdout_kind;
  bool        err_read_only;    ///< standard error open for reading only: every message is lost
  bool        memory_cap;       ///< run with too little address space for two big frames
  const char* out;              ///< exact standard output, "\n" line ends
  bool        out_every_sample; ///< instead: one line per sample of every whole frame pair
  const char* err;              ///< exact standard error
  const char* windows_err;      ///< where Windows says otherwise
  int         status;
  bool        linux_only;
} Case;

// A row reads as one line of settings: keep clang-format from putting each on its own line.
// clang-format off
#define EDITS(...)                                                                                 \
  .edits = {__VA_ARGS__}, .edit_count = (int)(sizeof((Edit[]){__VA_ARGS__}) / sizeof(Edit))

// 32x16 frames (768 bytes: Y 0-511, U 512-639, V 640-767), five differences in frame 0 spread
// over Y, U and V, then one in each of frames 1 and 2.
#define FIVE_THEN_TWO_MORE                                                                         \
  .width = 32, .height = 16, .test_frames = 3, .ref_frames = 3,                                    \
  EDITS({0, 5, 10, 20}, {0, 50, 11, 21}, {0, 100, 12, 22}, {0, 600, 13, 23}, {0, 700, 14, 24},     \
        {1, 7, 15, 25}, {2, 9, 16, 26})
#define FIRST_THREE_OF_FRAME_0                                                                     \
  "FRM=   0 COMP=Y POS=(   0,   5) MB=     0  ==>  test= 10 != ref= 20\n"                          \
  "FRM=   0 COMP=Y POS=(   1,  18) MB=     1  ==>  test= 11 != ref= 21\n"                          \
  "FRM=   0 COMP=Y POS=(   3,   4) MB=     0  ==>  test= 12 != ref= 22\n"
#define ALL_OF_FRAME_0                                                                             \
  FIRST_THREE_OF_FRAME_0                                                                           \
  "FRM=   0 COMP=U POS=(   5,   8) MB=     1  ==>  test= 13 != ref= 23\n"                          \
  "FRM=   0 COMP=V POS=(   3,  12) MB=     1  ==>  test= 14 != ref= 24\n"
#define ALL_SEVEN                                                                                  \
  ALL_OF_FRAME_0                                                                                   \
  "FRM=   1 COMP=Y POS=(   0,   7) MB=     0  ==>  test= 15 != ref= 25\n"                          \
  "FRM=   2 COMP=Y POS=(   0,   9) MB=     0  ==>  test= 16 != ref= 26\n"

#define USAGE(name) "\nUsage: " name " (width) (height) (test.yuv) (ref.yuv) [(max_count)=0]\n\n"
#define T_R "t.yuv", "r.yuv"

static const Case cases[] = {
    // Mismatch lines.
    {
        .name = "luma sample in the second frame",
        .argv = {"samplediff", "32", "16", T_R},
        .width = 32, .height = 16, .test_frames = 2, .ref_frames = 2,
        EDITS({1, 113, 200, 201}),
        .out = "FRM=   1 COMP=Y POS=(   3,  17) MB=     1  ==>  test=200 != ref=201\n",
    },
    {
        .name = "V sample in the second macroblock row",
        .argv = {"samplediff", "32", "32", T_R},
        .width = 32, .height = 32, .test_frames = 1, .ref_frames = 1,
        EDITS({0, 1432, 5, 0}),
        .out = "FRM=   0 COMP=V POS=(   9,   8) MB=     3  ==>  test=  5 != ref=  0\n",
    },
    {
        .name = "values of 255 print unsigned, in either file",
        .argv = {"samplediff", "32", "32", T_R},
        .width = 32, .height = 32, .test_frames = 1, .ref_frames = 1,
        EDITS({0, 1039, 255, 0}, {0, 1535, 0, 255}),
        .out = "FRM=   0 COMP=U POS=(   0,  15) MB=     1  ==>  test=255 != ref=  0\n"
               "FRM=   0 COMP=V POS=(  15,  15) MB=     3  ==>  test=  0 != ref=255\n",
    },
    {
        .name = "luma and chroma over one area share the macroblock index",
        .argv = {"samplediff", "176", "144", T_R},
        .width = 176, .height = 144, .test_frames = 8, .ref_frames = 8,
        EDITS({7, 32580, 128, 127}, {7, 26244, 128, 127}, {7, 3560, 128, 127}),
        .out = "FRM=   7 COMP=Y POS=(  20,  40) MB=    13  ==>  test=128 != ref=127\n"
               "FRM=   7 COMP=U POS=(  10,  20) MB=    13  ==>  test=128 != ref=127\n"
               "FRM=   7 COMP=V POS=(  10,  20) MB=    13  ==>  test=128 != ref=127\n",
    },
    {
        .name = "lines come in storage order, Y then U then V",
        .argv = {"samplediff", "32", "32", T_R},
        .width = 32, .height = 32, .test_frames = 1, .ref_frames = 1,
        EDITS({0, 1300, 1, 2}, {0, 500, 3, 4}, {0, 1024, 5, 6}, {0, 10, 7, 8}),
        .out = "FRM=   0 COMP=Y POS=(   0,  10) MB=     0  ==>  test=  7 != ref=  8\n"
               "FRM=   0 COMP=Y POS=(  15,  20) MB=     1  ==>  test=  3 != ref=  4\n"
               "FRM=   0 COMP=U POS=(   0,   0) MB=     0  ==>  test=  5 != ref=  6\n"
               "FRM=   0 COMP=V POS=(   1,   4) MB=     0  ==>  test=  1 != ref=  2\n",
    },
    {
        .name = "first and last byte of every plane, and both sides of 4 KiB",
        .argv = {"samplediff", "176", "144", T_R},
        .width = 176, .height = 144, .test_frames = 3, .ref_frames = 3,
        EDITS({1, 0, 255, 0}, {1, 4095, 0, 255}, {1, 4096, 128, 127}, {1, 25343, 127, 128},
              {1, 25344, 1, 2}, {1, 31679, 2, 1}, {1, 31680, 254, 255}, {1, 38015, 255, 254}),
        .out = "FRM=   1 COMP=Y POS=(   0,   0) MB=     0  ==>  test=255 != ref=  0\n"
               "FRM=   1 COMP=Y POS=(  23,  47) MB=    13  ==>  test=  0 != ref=255\n"
               "FRM=   1 COMP=Y POS=(  23,  48) MB=    14  ==>  test=128 != ref=127\n"
               "FRM=   1 COMP=Y POS=( 143, 175) MB=    98  ==>  test=127 != ref=128\n"
               "FRM=   1 COMP=U POS=(   0,   0) MB=     0  ==>  test=  1 != ref=  2\n"
               "FRM=   1 COMP=U POS=(  71,  87) MB=    98  ==>  test=  2 != ref=  1\n"
               "FRM=   1 COMP=V POS=(   0,   0) MB=     0  ==>  test=254 != ref=255\n"
               "FRM=   1 COMP=V POS=(  71,  87) MB=    98  ==>  test=255 != ref=254\n",
    },
    {
        .name = "frame index wider than four digits",
        .argv = {"samplediff", "16", "16", T_R},
        .width = 16, .height = 16, .test_frames = 10001, .ref_frames = 10001,
        EDITS({9999, 0, 10, 11}, {10000, 383, 12, 13}),
        .out = "FRM=9999 COMP=Y POS=(   0,   0) MB=     0  ==>  test= 10 != ref= 11\n"
               "FRM=10000 COMP=V POS=(   7,   7) MB=     0  ==>  test= 12 != ref= 13\n",
    },
    {
        .name = "row wider than four digits",
        .argv = {"samplediff", "16", "10016", T_R},
        .width = 16, .height = 10016, .test_frames = 1, .ref_frames = 1,
        EDITS({0, 160000, 1, 2}),
        .out = "FRM=   0 COMP=Y POS=(10000,   0) MB=   625  ==>  test=  1 != ref=  2\n",
    },
    {
        .name = "column wider than four digits",
        .argv = {"samplediff", "10016", "16", T_R},
        .width = 10016, .height = 16, .test_frames = 1, .ref_frames = 1,
        EDITS({0, 10000, 3, 4}),
        .out = "FRM=   0 COMP=Y POS=(   0,10000) MB=   625  ==>  test=  3 != ref=  4\n",
    },
    {
        .name = "every sample differs over three frames, output of megabytes",
        .argv = {"samplediff", "176", "144", T_R},
        .width = 176, .height = 144, .test_frames = 3, .ref_frames = 3, .all_differ = true,
        .out_every_sample = true,
    },

    // The limit on mismatch lines.
    {
        .name = "limit of 3 stops inside the first of several frames",
        .argv = {"samplediff", "32", "16", T_R, "3"},
        FIVE_THEN_TWO_MORE,
        .out = FIRST_THREE_OF_FRAME_0,
    },
    {
        .name = "limit reached on the last difference of a frame",
        .argv = {"samplediff", "32", "16", T_R, "5"},
        FIVE_THEN_TWO_MORE,
        .out = ALL_OF_FRAME_0,
    },
    {
        .name = "limit of 0 is no limit",
        .argv = {"samplediff", "32", "16", T_R, "0"},
        FIVE_THEN_TWO_MORE,
        .out = ALL_SEVEN,
    },
    {
        .name = "limit above the number of differences",
        .argv = {"samplediff", "32", "16", T_R, "100"},
        FIVE_THEN_TWO_MORE,
        .out = ALL_SEVEN,
    },
    {
        .name = "limit without digits converts to 0, no limit",
        .argv = {"samplediff", "32", "16", T_R, "all"},
        FIVE_THEN_TWO_MORE,
        .out = ALL_SEVEN,
    },
    {
        .name = "limit cutting a large output inside the second frame",
        .argv = {"samplediff", "176", "144", T_R, "50000"},
        .width = 176, .height = 144, .test_frames = 3, .ref_frames = 3, .all_differ = true,
        .out_every_sample = true,
    },

    // Summaries: identical or shorter.
    {
        .name = "identical files of three frames",
        .argv = {"samplediff", "176", "144", T_R},
        .width = 176, .height = 144, .test_frames = 3, .ref_frames = 3,
        .err = "\nFiles \"t.yuv\" and \"r.yuv\" are identical (3 frames)!\n\n",
    },
    {
        .name = "two empty files are identical",
        .argv = {"samplediff", "176", "144", T_R},
        .width = 176, .height = 144,
        .err = "\nFiles \"t.yuv\" and \"r.yuv\" are identical (0 frames)!\n\n",
    },
    {
        .name = "empty test file, reference of one frame",
        .argv = {"samplediff", "176", "144", T_R},
        .width = 176, .height = 144, .ref_frames = 1,
        .err = "\nFile \"t.yuv\" is shorter (0 frames) than file \"r.yuv\"!\n\n",
    },
    {
        .name = "empty reference file, test of one frame",
        .argv = {"samplediff", "176", "144", T_R},
        .width = 176, .height = 144, .test_frames = 1,
        .err = "\nFile \"r.yuv\" is shorter (0 frames) than file \"t.yuv\"!\n\n",
    },
    {
        .name = "test file of 3 frames, reference of 5",
        .argv = {"samplediff", "32", "16", T_R},
        .width = 32, .height = 16, .test_frames = 3, .ref_frames = 5,
        .err = "\nFile \"t.yuv\" is shorter (3 frames) than file \"r.yuv\"!\n\n",
    },
    {
        .name = "partial last frames, test longer",
        .argv = {"samplediff", "32", "16", T_R},
        .width = 32, .height = 16, .test_frames = 2, .test_tail = 100, .ref_frames = 2,
        .ref_tail = 50,
        .err = "\nFile \"r.yuv\" is shorter (2 frames) than file \"t.yuv\"!\n\n",
    },
    {
        .name = "partial last frames of one length that differ count as identical",
        .argv = {"samplediff", "32", "16", T_R},
        .width = 32, .height = 16, .test_frames = 2, .test_tail = 100, .ref_frames = 2,
        .ref_tail = 100, EDITS({2, 0, 1, 2}, {2, 99, 3, 4}),
        .err = "\nFiles \"t.yuv\" and \"r.yuv\" are identical (2 frames)!\n\n",
    },
    {
        .name = "difference inside the shorter file's partial frame is not compared",
        .argv = {"samplediff", "32", "16", T_R},
        .width = 32, .height = 16, .test_frames = 2, .ref_frames = 1, .ref_tail = 500,
        EDITS({1, 3, 1, 2}),
        .err = "\nFile \"r.yuv\" is shorter (1 frames) than file \"t.yuv\"!\n\n",
    },
    {
        .name = "no summary after a mismatch line, though the test file is shorter",
        .argv = {"samplediff", "32", "16", T_R},
        .width = 32, .height = 16, .test_frames = 3, .ref_frames = 4,
        EDITS({1, 200, 99, 100}),
        .out = "FRM=   1 COMP=Y POS=(   6,   8) MB=     0  ==>  test= 99 != ref=100\n",
    },

    // Output while the comparison runs.
    {
        .name = "lines of a frame come out while the program waits for the next frame",
        .argv = {"samplediff", "32", "16", T_R},
        .width = 32, .height = 16, .test_frames = 2, .ref_frames = 2, .test_kind = FIFO,
        EDITS({0, 5, 10, 20}, {0, 600, 13, 23}, {1, 7, 15, 25}), .linux_only = true,
        .out = "FRM=   0 COMP=Y POS=(   0,   5) MB=     0  ==>  test= 10 != ref= 20\n"
               "FRM=   0 COMP=U POS=(   5,   8) MB=     1  ==>  test= 13 != ref= 23\n"
               "FRM=   1 COMP=Y POS=(   0,   7) MB=     0  ==>  test= 15 != ref= 25\n",
    },

    // Bytes that Windows text mode would translate or stop at.
    {
        .name = "bytes 0x1A 0x0D 0x0A read raw, identical",
        .argv = {"samplediff", "32", "16", T_R},
        .width = 32, .height = 16, .test_frames = 3, .ref_frames = 3, .control_bytes = true,
        .err = "\nFiles \"t.yuv\" and \"r.yuv\" are identical (3 frames)!\n\n",
    },
    {
        .name = "bytes 0x1A 0x0D 0x0A read raw, differences placed exactly",
        .argv = {"samplediff", "32", "16", T_R},
        .width = 32, .height = 16, .test_frames = 2, .ref_frames = 2, .control_bytes = true,
        EDITS({1, 1, 0x1A, 0x0D}, {1, 700, 0x0D, 0x0A}),
        .out = "FRM=   1 COMP=Y POS=(   0,   1) MB=     0  ==>  test= 26 != ref= 13\n"
               "FRM=   1 COMP=V POS=(   3,  12) MB=     1  ==>  test= 13 != ref= 10\n",
    },

    // Argument count and conversion, refused before any file is opened (the files are absent,
    // so opening one first would show).
    {
        .name = "three arguments print the usage with the name as invoked",
        .argv = {"./bin/samplediff", "32", "16", "t.yuv"},
        .test_kind = ABSENT, .ref_kind = ABSENT,
        .err = USAGE("./bin/samplediff"), .status = 1,
    },
    {
        .name = "six arguments print the usage",
        .argv = {"samplediff", "32", "16", T_R, "0", "extra"},
        .test_kind = ABSENT, .ref_kind = ABSENT,
        .err = USAGE("samplediff"), .status = 1,
    },
    {
        .name = "no arguments print the usage",
        .argv = {"samplediff"},
        .err = USAGE("samplediff"), .status = 1,
    },
    {
        .name = "width 100 is no multiple of 16",
        .argv = {"samplediff", "100", "144", T_R},
        .test_kind = ABSENT, .ref_kind = ABSENT,
        .err = "\nUnvalid image dimensions 100x144 (width=\"100\", height=\"144\")!\n\n",
        .status = 1,
    },
    {
        .name = "height 100 is no multiple of 16",
        .argv = {"samplediff", "176", "100", T_R},
        .test_kind = ABSENT, .ref_kind = ABSENT,
        .err = "\nUnvalid image dimensions 176x100 (width=\"176\", height=\"100\")!\n\n",
        .status = 1,
    },
    {
        .name = "negative width -16",
        .argv = {"samplediff", "-16", "144", T_R},
        .test_kind = ABSENT, .ref_kind = ABSENT,
        .err = "\nUnvalid image dimensions -16x144 (width=\"-16\", height=\"144\")!\n\n",
        .status = 1,
    },
    {
        .name = "width 1e3 converts to 1",
        .argv = {"samplediff", "1e3", "144", T_R},
        .test_kind = ABSENT, .ref_kind = ABSENT,
        .err = "\nUnvalid image dimensions 1x144 (width=\"1e3\", height=\"144\")!\n\n",
        .status = 1,
    },
    {
        .name = "width 0x20 converts to 0, which is refused",
        .argv = {"samplediff", "0x20", "16", T_R},
        .test_kind = ABSENT, .ref_kind = ABSENT,
        .err = "\nUnvalid image dimensions 0x16 (width=\"0x20\", height=\"16\")!\n\n",
        .status = 1,
    },
    {
        .name = "height without digits converts to 0, which is refused",
        .argv = {"samplediff", "32", "abc", T_R},
        .test_kind = ABSENT, .ref_kind = ABSENT,
        .err = "\nUnvalid image dimensions 32x0 (width=\"32\", height=\"abc\")!\n\n",
        .status = 1,
    },
    {
        .name = "width 16abc converts to 16 and passes",
        .argv = {"samplediff", "16abc", "16", T_R},
        .width = 16, .height = 16, .test_frames = 1, .ref_frames = 1,
        .err = "\nFiles \"t.yuv\" and \"r.yuv\" are identical (1 frames)!\n\n",
    },
    {
        .name = "leading blank before 32 is skipped",
        .argv = {"samplediff", " 32", "16", T_R},
        .width = 32, .height = 16, .test_frames = 1, .ref_frames = 1,
        EDITS({0, 40, 50, 60}),
        .out = "FRM=   0 COMP=Y POS=(   1,   8) MB=     0  ==>  test= 50 != ref= 60\n",
    },
    {
        .name = "width beyond the int range",
        .argv = {"samplediff", "99999999999", "16", T_R},
        .test_kind = ABSENT, .ref_kind = ABSENT,
        .err = "\nUnvalid image dimensions 2147483647x16 (width=\"99999999999\", height=\"16\")!\n\n",
        .status = 1,
    },
    {
        .name = "width times height wraps around 32 bits",
        .argv = {"samplediff", "65536", "65536", T_R},
        .test_kind = ABSENT, .ref_kind = ABSENT,
        .err = "\nUnvalid image dimensions 65536x65536 (width=\"65536\", height=\"65536\")!\n\n",
        .status = 1,
    },
    {
        .name = "frame of just over 2^31 - 1 bytes",
        .argv = {"samplediff", "32768", "43696", T_R},
        .test_kind = ABSENT, .ref_kind = ABSENT,
        .err = "\nUnvalid image dimensions 32768x43696 (width=\"32768\", height=\"43696\")!\n\n",
        .status = 1,
    },
    {
        .name = "largest frames that pass do not fit in memory",
        .argv = {"samplediff", "32768", "43680", T_R},
        .test_kind = ABSENT, .ref_kind = ABSENT, .memory_cap = true,
        .err = "\nMemory exceeded!\n\n", .status = 1,
    },
    {
        .name = "negative limit is refused",
        .argv = {"samplediff", "32", "16", T_R, "-1"},
        .test_kind = ABSENT, .ref_kind = ABSENT,
        .err = "\nUnvalid maximum count -1 (max_count=\"-1\")!\n\n", .status = 1,
    },
    {
        .name = "limit beyond the int range is refused",
        .argv = {"samplediff", "32", "16", T_R, "4294967296"},
        .test_kind = ABSENT, .ref_kind = ABSENT,
        .err = "\nUnvalid maximum count 2147483647 (max_count=\"4294967296\")!\n\n", .status = 1,
    },
    {
        .name = "dimensions are refused before the limit",
        .argv = {"samplediff", "100", "16", T_R, "-1"},
        .test_kind = ABSENT, .ref_kind = ABSENT,
        .err = "\nUnvalid image dimensions 100x16 (width=\"100\", height=\"16\")!\n\n", .status = 1,
    },

    // Files that cannot be opened or read.
    {
        .name = "neither file exists, only the test file is named",
        .argv = {"samplediff", "32", "16", T_R},
        .test_kind = ABSENT, .ref_kind = ABSENT,
        .err = "\nCannot open file \"t.yuv\"!\n\n", .status = 1,
    },
    {
        .name = "reference file does not exist",
        .argv = {"samplediff", "32", "16", T_R},
        .width = 32, .height = 16, .test_frames = 1, .ref_kind = ABSENT,
        .err = "\nCannot open file \"r.yuv\"!\n\n", .status = 1,
    },
    {
        .name = "test path is a folder",
        .argv = {"samplediff", "32", "16", T_R},
        .width = 32, .height = 16, .ref_frames = 2, .test_kind = DIRECTORY,
        .err = "\nCannot read file \"t.yuv\"!\n\n",
        .windows_err = "\nCannot open file \"t.yuv\"!\n\n", .status = 1,
    },
    {
        .name = "reference path is a folder",
        .argv = {"samplediff", "32", "16", T_R},
        .width = 32, .height = 16, .test_frames = 2, .ref_kind = DIRECTORY,
        .err = "\nCannot read file \"r.yuv\"!\n\n",
        .windows_err = "\nCannot open file \"r.yuv\"!\n\n", .status = 1,
    },
    {
        .name = "path with a blank is opened as typed",
        .argv = {"samplediff", "32", "16", "test 1.yuv", "r.yuv"},
        .width = 32, .height = 16, .test_frames = 1, .ref_frames = 1,
        .err = "\nFiles \"test 1.yuv\" and \"r.yuv\" are identical (1 frames)!\n\n",
    },

    // Standard output that refuses the lines.
    {
        .name = "mismatch lines into a full device",
        .argv = {"samplediff", "32", "16", T_R},
        FIVE_THEN_TWO_MORE, .stdout_kind = TO_FULL_DEVICE, .linux_only = true,
        .err = "\nCannot write to standard output!\n\n", .status = 1,
    },
    {
        .name = "mismatch lines into a read-only standard output",
        .argv = {"samplediff", "32", "16", T_R},
        FIVE_THEN_TWO_MORE, .stdout_kind = TO_READ_ONLY,
        .err = "\nCannot write to standard output!\n\n", .status = 1,
    },
    {
        .name = "limit of 3 into a read-only standard output",
        .argv = {"samplediff", "32", "16", T_R, "3"},
        FIVE_THEN_TWO_MORE, .stdout_kind = TO_READ_ONLY,
        .err = "\nCannot write to standard output!\n\n", .status = 1,
    },
    {
        .name = "identical files need no standard output",
        .argv = {"samplediff", "32", "16", T_R},
        .width = 32, .height = 16, .test_frames = 2, .ref_frames = 2, .stdout_kind = TO_READ_ONLY,
        .err = "\nFiles \"t.yuv\" and \"r.yuv\" are identical (2 frames)!\n\n",
    },

    // Standard error that refuses the summary: the outcome is lost, and the run fails.
    {
        .name = "identical message into a read-only standard error",
        .argv = {"samplediff", "32", "16", T_R},
        .width = 32, .height = 16, .test_frames = 2, .ref_frames = 2, .err_read_only = true,
        .status = 1,
    },
    {
        .name = "shorter-file message into a read-only standard error",
        .argv = {"samplediff", "32", "16", T_R},
        .width = 32, .height = 16, .test_frames = 2, .ref_frames = 1, .err_read_only = true,
        .status = 1,
    },
};

// clang-format on

enum
{
  CASE_COUNT = sizeof(cases) / sizeof(cases[0])
};

// ---------------------------------------------------------------------------------------------
// Fixtures

static size_t frame_size(const Case* c)
{
  return (size_t)c->width * (size_t)c->height / 2 * 3;
}

static unsigned char fill_byte(const Case* c, size_t position)
{
  static const unsigned char control[] = {0x1A, 0x0D, 0x0A, 0x0D};
  if (c->control_bytes)
    return control[position % sizeof(control)];
  return (unsigned char)(position * 37 + position / 1031 + 11);
}

// The bytes of the test or the reference file: the fill, the edits on top.
static Bytes fixture_bytes(const Case* c, bool is_test)
{
  const size_t size = (is_test ? (size_t)c->test_frames : (size_t)c->ref_frames) * frame_size(c) +
                      (size_t)(is_test ? c->test_tail : c->ref_tail);
  Bytes bytes = {malloc(size ? size : 1), size};
  for (size_t i = 0; bytes.data && i < size; i++)
    bytes.data[i] = (char)(fill_byte(c, i) + (!is_test && c->all_differ));
  for (int e = 0; bytes.data && e < c->edit_count; e++)
  {
    const size_t at = (size_t)c->edits[e].frame * frame_size(c) + (size_t)c->edits[e].offset;
    if (at < size)
      bytes.data[at] = (char)(is_test ? c->edits[e].test : c->edits[e].ref);
  }
  return bytes;
}

static bool write_fixture(const Case* c, const char* path, PathKind kind, bool is_test)
{
  remove(path); // whatever an earlier run left
  if (kind == ABSENT || kind == FIFO)
    return true;
  if (kind == DIRECTORY)
  {
#ifdef _WIN32
    _mkdir(path);
#else
    mkdir(path, 0755);
#endif
    return true;
  }

  Bytes bytes = fixture_bytes(c, is_test);
  FILE* file = bytes.data ? fopen(path, "wb") : NULL;
  bool  written = file && fwrite(bytes.data, 1, bytes.size, file) == bytes.size;
  if (file && fclose(file) != 0)
    written = false;
  free(bytes.data);
  if (!written)
    printf("cannot write the fixture \"%s\"\n", path);
  return written;
}

// Every edit must land inside a file, or the row does not test what it says.
static bool edits_inside_files(const Case* c)
{
  for (int e = 0; e < c->edit_count; e++)
  {
    const Edit*  edit = &c->edits[e];
    const size_t fs = frame_size(c);
    const size_t at = (size_t)edit->frame * fs + (size_t)edit->offset;
    if ((size_t)edit->offset >= fs || (at >= (size_t)c->test_frames * fs + (size_t)c->test_tail &&
                                       at >= (size_t)c->ref_frames * fs + (size_t)c->ref_tail))
    {
      printf("edit %d lies outside both fixtures\n", e);
      return false;
    }
  }
  return true;
}

// The lines for a row whose samples all differ, from the fixture and the model of a line.
static Bytes every_sample_lines(const Case* c)
{
  const int frames = c->test_frames < c->ref_frames ? c->test_frames : c->ref_frames;
  const int limit = c->argv[5] ? atoi(c->argv[5]) : 0;
  const int fs = (int)frame_size(c);

  size_t lines = (size_t)frames * (size_t)fs;
  if (limit > 0 && (size_t)limit < lines)
    lines = (size_t)limit;
  Bytes text = {malloc(lines * 80 + 1), 0};
  for (size_t n = 0; text.data && n < lines; n++)
  {
    const unsigned test = fill_byte(c, n), ref = (unsigned char)(test + 1);
    text.size += (size_t)sampleDiffLine(text.data + text.size, 81, (long long)(n / (size_t)fs),
                                        (int)(n % (size_t)fs), c->width, c->height, test, ref);
  }
  return text;
}

// ---------------------------------------------------------------------------------------------
// Running the program

static char* absolute_path(const char* path)
{
#ifdef _WIN32
  return _fullpath(NULL, path, 0);
#else
  return realpath(path, NULL);
#endif
}

#ifdef _WIN32
// _spawnv joins the arguments with blanks as they are, so each is quoted the way the C runtime
// splits a command line again.
static char* quote_argument(const char* arg)
{
  if (*arg && !strpbrk(arg, " \t\""))
    return strcpy(malloc(strlen(arg) + 1), arg);
  char* quoted = malloc(2 * strlen(arg) + 3);
  char* out = quoted;
  *out++ = '"';
  for (const char* in = arg;; in++)
  {
    size_t backslashes = 0;
    while (*in == '\\')
      in++, backslashes++;
    const size_t doubled = *in == '"' || !*in ? 2 * backslashes : backslashes;
    memset(out, '\\', doubled);
    out += doubled;
    if (!*in)
      break;
    if (*in == '"')
      *out++ = '\\';
    *out++ = *in;
  }
  *out++ = '"';
  *out = '\0';
  return quoted;
}

static int run_program(const char* program, const char* const* argv, StdoutKind stdout_kind,
                       bool err_read_only, bool memory_cap)
{
  (void)memory_cap; // a 32-bit process cannot hold two frames of 2 GiB anyway
  if (stdout_kind == TO_FULL_DEVICE)
    return -1;
  const char* quoted[8] = {NULL};
  for (int i = 0; argv[i]; i++)
    quoted[i] = quote_argument(argv[i]);

  // Text mode, as a console redirection gives it: _spawnv hands the modes on to the child.
  const int mode = _O_WRONLY | _O_CREAT | _O_TRUNC | _O_TEXT;
  fflush(stdout);
  const int saved_out = _dup(1), saved_err = _dup(2);
  int       out = _open("stdout.txt", mode, _S_IREAD | _S_IWRITE);
  if (stdout_kind == TO_READ_ONLY)
  {
    _close(out);
    out = _open("stdout.txt", _O_RDONLY | _O_TEXT);
  }
  int err = _open("stderr.txt", mode, _S_IREAD | _S_IWRITE);
  if (err_read_only)
  {
    _close(err);
    err = _open("stderr.txt", _O_RDONLY | _O_TEXT);
  }
  _dup2(out, 1);
  _dup2(err, 2);
  const intptr_t status = _spawnv(_P_WAIT, program, quoted);
  _dup2(saved_out, 1);
  _dup2(saved_err, 2);
  _close(out);
  _close(err);
  for (int i = 0; quoted[i]; i++)
    free((void*)quoted[i]);
  return (int)status;
}
#else
// The full device node that a case of TO_FULL_DEVICE makes in its folder.
#define FULL_DEVICE "full"

// Where every write fails, for the child's standard output: a full device node of the case's
// own folder, never the machine's /dev/full; where no device node may be made (only the
// superuser may), a pipe whose reader is gone, with SIGPIPE ignored, so that each write fails
// as on a full disk.
static int open_failing_output(void)
{
  unlink(FULL_DEVICE);
  if (mknod(FULL_DEVICE, S_IFCHR | 0600, makedev(1, 7)) == 0)
  {
    const int full = open(FULL_DEVICE, O_WRONLY);
    if (full >= 0)
      return full;
  }
  int ends[2];
  if (pipe(ends) != 0)
    return -1;
  close(ends[0]);
  signal(SIGPIPE, SIG_IGN);
  return ends[1];
}

// Starts the program with its standard output and error in files; the child's id, or -1.
static pid_t start_program(const char* program, const char* const* argv, StdoutKind stdout_kind,
                           bool err_read_only, bool memory_cap)
{
  fflush(stdout);
  const pid_t child = fork();
  if (child != 0)
    return child;
  int out;
  if (stdout_kind == TO_FULL_DEVICE)
    out = open_failing_output();
  else if (stdout_kind == TO_READ_ONLY)
  {
    close(open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644));
    out = open("stdout.txt", O_RDONLY);
  }
  else
    out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  close(open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644));
  const int err = open("stderr.txt", err_read_only ? O_RDONLY : O_WRONLY);
  if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
    _exit(126);
  if (memory_cap)
  {
    // Room for the program, not for two frames of 2 GiB.
    const struct rlimit cap = {256u << 20, 256u << 20};
    setrlimit(RLIMIT_AS, &cap);
  }
  execv(program, (char* const*)argv);
  _exit(127);
}

// The exit status of a started program, or -1 when it did not exit by itself.
static int wait_program(pid_t child)
{
  int status;
  if (child < 0 || waitpid(child, &status, 0) != child)
    return -1;
  if (!WIFEXITED(status))
  {
    printf("samplediff ended abnormally (wait status %d)\n", status);
    return -1;
  }
  return WEXITSTATUS(status);
}

static int run_program(const char* program, const char* const* argv, StdoutKind stdout_kind,
                       bool err_read_only, bool memory_cap)
{
  return wait_program(start_program(program, argv, stdout_kind, err_read_only, memory_cap));
}

// Waits up to ten seconds for the file to hold exactly `expected`; false if it never does.
static bool file_reaches(const char* path, const char* expected)
{
  const struct timespec pause = {0, 10 * 1000 * 1000};
  for (int tries = 0; tries < 1000; tries++)
  {
    Bytes actual = read_whole_file(path);
    const bool reached = actual.data && actual.size == strlen(expected) &&
                         memcmp(actual.data, expected, actual.size) == 0;
    free(actual.data);
    if (reached)
      return true;
    nanosleep(&pause, NULL);
  }
  return false;
}

// The test file is a FIFO fed frame by frame: frame 0's lines must be out while the program
// still waits for frame 1, not only once the input ends. Returns the exit status, or -1.
static int run_fed_frame_by_frame(const Case* c, const char* program)
{
  Bytes test = fixture_bytes(c, true);
  if (!test.data || mkfifo(c->argv[3], 0644) != 0)
  {
    printf("cannot make the FIFO \"%s\"\n", c->argv[3]);
    return -1;
  }
  const pid_t child = start_program(program, c->argv, c->stdout_kind, false, false);
  // Opening blocks until the program opens its end; the first write is frame 0 alone.
  const int fifo = open(c->argv[3], O_WRONLY);
  const size_t first = frame_size(c);
  if (fifo < 0 || write(fifo, test.data, first) != (ssize_t)first)
    printf("cannot feed frame 0 into the FIFO\n");

  const char* frame_1 = strstr(c->out, "FRM=   1 ");
  char* frame_0_lines = malloc(strlen(c->out) + 1);
  const size_t frame_0_size = frame_1 ? (size_t)(frame_1 - c->out) : strlen(c->out);
  memcpy(frame_0_lines, c->out, frame_0_size);
  frame_0_lines[frame_0_size] = '\0';
  bool seen = file_reaches("stdout.txt", frame_0_lines);
  int status;
  if (!seen)
    printf("frame 0's lines were not on standard output while the program waited for frame 1\n");
  else if (waitpid(child, &status, WNOHANG) != 0)
  {
    printf("the program ended before it had the whole test file\n");
    seen = false;
  }
  free(frame_0_lines);

  if (fifo >= 0)
  {
    if (write(fifo, test.data + first, test.size - first) != (ssize_t)(test.size - first))
      printf("cannot feed the rest into the FIFO\n");
    close(fifo);
  }
  free(test.data);
  const int exit_status = wait_program(child);
  return seen ? exit_status : -1;
}
#endif

// ---------------------------------------------------------------------------------------------
// One case

static void slug(const char* name, char* out, size_t size)
{
  size_t n = 0;
  for (; *name && n + 1 < size; name++)
  {
    const char ch = *name;
    const bool keep =
        (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (keep)
      out[n++] = ch;
    else if (n > 0 && out[n - 1] != '-')
      out[n++] = '-';
  }
  out[n] = '\0';
}

static bool check_output(const char* what, const char* path, const char* expected_text,
                         Bytes expected_generated)
{
  Bytes      expected = expected_generated.data
                            ? platform_text(expected_generated.data, expected_generated.size)
                            : platform_text(expected_text ? expected_text : "",
                                       expected_text ? strlen(expected_text) : 0);
  Bytes      actual = read_whole_file(path);
  const bool same = same_bytes(what, expected, actual);
  free(expected.data);
  free(actual.data);
  return same;
}

static int run_case(const Case* c, const char* program, const char* scratch)
{
#ifdef _WIN32
  if (c->linux_only)
  {
    printf("skipped: Windows has no equivalent\n");
    return SKIPPED;
  }
#endif
#if defined(__SANITIZE_ADDRESS__)
  if (c->memory_cap)
  {
    printf("skipped: AddressSanitizer needs more address space than the cap leaves\n");
    return SKIPPED;
  }
#endif
  if (!edits_inside_files(c))
    return 1;

  char* program_path = absolute_path(program);
  if (!program_path || !enter_directory(scratch))
  {
    printf("cannot find \"%s\" or enter \"%s\"\n", program, scratch);
    return 1;
  }
  char folder[128];
  slug(c->name, folder, sizeof(folder));
  if (!enter_directory(folder))
  {
    printf("cannot enter \"%s/%s\"\n", scratch, folder);
    return 1;
  }

  int argc = 0;
  while (c->argv[argc])
    argc++;
  if (argc >= 5 && (!write_fixture(c, c->argv[3], c->test_kind, true) ||
                    !write_fixture(c, c->argv[4], c->ref_kind, false)))
    return 1;

#ifdef _WIN32
  const int status =
      run_program(program_path, c->argv, c->stdout_kind, c->err_read_only, c->memory_cap);
#else
  const int status = c->test_kind == FIFO ? run_fed_frame_by_frame(c, program_path)
                                          : run_program(program_path, c->argv, c->stdout_kind,
                                                        c->err_read_only, c->memory_cap);
#endif
  free(program_path);

  bool passed = true;
  if (status != c->status)
  {
    printf("exit status %d, expected %d\n", status, c->status);
    passed = false;
  }
  const char* err = c->err;
#ifdef _WIN32
  if (c->windows_err)
    err = c->windows_err;
#endif
  Bytes none = {NULL, 0};
  if (!check_output("standard error", "stderr.txt", err, none))
    passed = false;
#ifndef _WIN32
  struct stat node;
  if (c->stdout_kind == TO_FULL_DEVICE && lstat(FULL_DEVICE, &node) == 0 && !S_ISCHR(node.st_mode))
  {
    printf("the case's full device \"%s\" is no longer a device\n", FULL_DEVICE);
    passed = false;
  }
#endif
  if (c->stdout_kind != TO_FULL_DEVICE)
  {
    Bytes generated = c->out_every_sample ? every_sample_lines(c) : none;
    if (!check_output("standard output", "stdout.txt", c->out, generated))
      passed = false;
    free(generated.data);
  }
  return passed ? 0 : 1;
}

static bool slugs_unique(void)
{
  for (int i = 0; i < CASE_COUNT; i++)
    for (int k = 0; k < i; k++)
    {
      char a[128], b[128];
      slug(cases[i].name, a, sizeof(a));
      slug(cases[k].name, b, sizeof(b));
      if (strcmp(a, b) == 0)
      {
        printf("cases \"%s\" and \"%s\" would share a folder\n", cases[k].name, cases[i].name);
        return false;
      }
    }
  return true;
}

int main(int argc, char** argv)
{
  if (argc == 2 && strcmp(argv[1], "--list") == 0)
  {
    for (int i = 0; i < CASE_COUNT; i++)
      printf("%s\n", cases[i].name);
    return 0;
  }
  if (argc != 4)
  {
    printf("usage: %s SAMPLEDIFF SCRATCH_DIR \"case name\" | --list\n", argv[0]);
    return 1;
  }
  if (!slugs_unique())
    return 1;
  for (int i = 0; i < CASE_COUNT; i++)
    if (strcmp(cases[i].name, argv[3]) == 0)
      return run_case(&cases[i], argv[1], argv[2]);
  printf("no case named \"%s\"\n", argv[3]);
  return 1;
}
