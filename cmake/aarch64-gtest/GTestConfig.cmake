# GoogleTest for a cross-compiled build: Debian's libgtest-dev ships the host's libraries only,
# so the targets GTest::gtest and GTest::gtest_main are built here from its sources, once for
# the whole build however many folders ask for the package.
set(DRAV_GTEST_SOURCES /usr/src/googletest)
if(NOT EXISTS ${DRAV_GTEST_SOURCES}/CMakeLists.txt)
  set(GTest_FOUND FALSE)
  set(GTest_NOT_FOUND_MESSAGE "no GoogleTest sources in ${DRAV_GTEST_SOURCES} (libgtest-dev)")
  return()
endif()
if(NOT TARGET GTest::gtest)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${DRAV_GTEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
set(GTest_FOUND TRUE)
