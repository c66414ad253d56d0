# The test wiring of the analyser: GoogleTest found once, and one way to make
# a test program in each room of tests: one for the library's own tests, one
# for the tests that start a program.
find_package(GTest REQUIRED)
include(GoogleTest)

# drav_test_program(Name SUPPORT [SOURCES files...] [LIBRARIES libraries...]
#                   [DEFINITIONS definitions...] [DEPENDS targets...])
# A GoogleTest program from Name.cpp and the extra sources, linked with the
# given test support, built after the DEPENDS targets, registered case by case.
function(drav_test_program name support)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;LIBRARIES;DEFINITIONS;DEPENDS")
  add_executable(${name} ${name}.cpp ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${support} ${arg_LIBRARIES})
  if(arg_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  endif()
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()
  drav_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
endfunction()

# drav_add_test(Name [SOURCES files...] [LIBRARIES libraries...]
#               [DEFINITIONS definitions...] [DEPENDS targets...])
# A test that starts programs: linked with the support that runs them and
# knows their paths, built after DRAVAnalyser, DRAVInspect and the DEPENDS
# targets.
function(drav_add_test name)
  drav_test_program(${name} drav_test_support ${ARGN} DEPENDS DRAVAnalyser DRAVInspect)
endfunction()

# drav_add_library_test(Name [SOURCES files...] [LIBRARIES libraries...]
#                       [DEFINITIONS definitions...] [DEPENDS targets...])
# A test of the analyser's library alone: linked with the support that starts
# no program, so that a call to runAnalyser does not link, and built without
# waiting for the programs.
function(drav_add_library_test name)
  drav_test_program(${name} drav_library_test_support ${ARGN})
endfunction()
