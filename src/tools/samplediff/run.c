// The whole run of samplediff: refusals, the comparison and the summary.

#include "run.h"

#include "args.h"
#include "compare.h"
#include "input.h"
#include "mismatch.h"
#include "summary.h"

#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>

int samplediff_run(int argc, char** argv)
{
  Args args;
  if (!read_args(argc, argv, &args))
    return 1;

  int             status = 1;
  Input           test = {.path = args.test_path}, ref = {.path = args.ref_path};
  MismatchPrinter printer = {0};

  // The line formatter's buffer is memory like the frames: all of it before any file is opened.
  if (!allocate_frame(&test, args.frame_size) || !allocate_frame(&ref, args.frame_size) ||
      !start_mismatches(&printer, stdout))
  {
    fprintf(stderr, "\nMemory exceeded!\n\n");
    goto end;
  }
  // The reference file is not tried once the test file is refused.
  Input* const inputs[] = {&test, &ref};
  for (int i = 0; i < 2; i++)
  {
    inputs[i]->file = fopen(inputs[i]->path, "rb");
    if (!inputs[i]->file)
    {
      fprintf(stderr, "\nCannot open file \"%s\"!\n\n", inputs[i]->path);
      goto end;
    }
  }

  Tally tally = {0, 0};
  switch (compare(&args, &test, &ref, &printer, &tally))
  {
  case COMPARE_READ_FAILED:
    fprintf(stderr, "\nCannot read file \"%s\"!\n\n", ferror(test.file) ? test.path : ref.path);
    break;
  case COMPARE_WRITE_FAILED:
    fprintf(stderr, "\nCannot write to standard output!\n\n");
    break;
  case COMPARE_DONE:
    // A summary that cannot be written fails the run, as lost mismatch lines do.
    status = tally.lines == 0 && !print_summary(stderr, &test, &ref, tally.frames) ? 1 : 0;
    break;
  }

end:
  if (test.file)
    fclose(test.file);
  if (ref.file)
    fclose(ref.file);
  end_mismatches(&printer);
  free(test.block);
  free(ref.block);
  return status;
}
