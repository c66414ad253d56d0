# Writes the names of the cases that samplediff's end-to-end driver lists, one a line, into
# LIST, for CTest to register a test each (case-tests.cmake.in); run after each build of the
# driver:
#   cmake -D DRIVER=<driver> -D "EMULATOR=<emulator and its arguments, or nothing>"
#         -D LIST=<file> -P list-cases.cmake
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
# The driver's streams are files: a Wine server that it starts outlives it, and would hold a
# pipe of the build open.
file(WRITE ${LIST}.in "")
execute_process(COMMAND ${emulator} ${DRIVER} --list
                INPUT_FILE ${LIST}.in OUTPUT_FILE ${LIST}.new ERROR_FILE ${LIST}.err
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(READ ${LIST}.err errors)
  message(FATAL_ERROR "${DRIVER} --list failed (${status}): ${errors}")
endif()
# That server ends a few seconds after the driver; the tests start their own once it has.
if(EMULATOR MATCHES "wine")
  execute_process(COMMAND wineserver -w)
endif()
file(RENAME ${LIST}.new ${LIST})
file(REMOVE ${LIST}.in ${LIST}.err)
