# Whether the release analyser (and the benchmark's Limit, linked as it is)
# is linked whole, the C and C++ runtimes in it, still loading at a random
# address: no dynamic loader runs at start, so a short run starts sooner and
# touches about half the memory (1.0 instead of 1.9 MiB on the shipped
# example). -static-pie alone: with -static-libgcc after it the compiler
# picks start files that crash. A sanitizer's or coverage's runtime needs the
# dynamic loader: linked statically with one, a program crashes at its start,
# so it is linked as any other there. Sets DRAV_LINK_STATIC from the option
# DRAV_STATIC_RELEASE.
set(DRAV_LINK_STATIC ${DRAV_STATIC_RELEASE})
set(drav_all_flags "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS} \
${CMAKE_C_FLAGS_RELEASE} ${CMAKE_CXX_FLAGS_RELEASE} ${CMAKE_EXE_LINKER_FLAGS_RELEASE}")
if(DRAV_STATIC_RELEASE AND drav_all_flags MATCHES "-fsanitize=|--coverage|-fprofile-arcs|-ftest-coverage")
  set(DRAV_LINK_STATIC OFF)
  if(CMAKE_CONFIGURATION_TYPES OR CMAKE_BUILD_TYPE STREQUAL "Release")
    message(STATUS "The release DRAVAnalyser is linked dynamically: sanitizer or coverage flags are set (DRAV_STATIC_RELEASE is off for them)")
  endif()
endif()
