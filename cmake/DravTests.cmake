# The test wiring of the analyser: GoogleTest found once, and one way to make
# a test program.
find_package(GTest REQUIRED)
include(GoogleTest)

# drav_add_test(Name [SOURCES files...] [LIBRARIES libraries...]
#               [DEFINITIONS definitions...] [DEPENDS targets...])
# A GoogleTest program from Name.cpp and the extra sources, linked with the
# test support, built after the programs it starts (DRAVAnalyser, DRAVInspect
# and the DEPENDS targets) and registered case by case.
function(drav_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;DEFINITIONS;DEPENDS")
  add_executable(${name} ${name}.cpp ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE drav_test_support ${arg_LIBRARIES})
  if(arg_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  endif()
  add_dependencies(${name} DRAVAnalyser DRAVInspect ${arg_DEPENDS})
  drav_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
endfunction()
