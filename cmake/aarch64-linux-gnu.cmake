# 64-bit ARM Linux with Debian's cross toolchain (gcc-aarch64-linux-gnu, g++-aarch64-linux-gnu);
# tests run under qemu-aarch64 (qemu-user) as the cross-compiling emulator, against the target's
# libraries in /usr/aarch64-linux-gnu, and GoogleTest is built for the target from the sources
# of libgtest-dev (aarch64-gtest/GTestConfig.cmake).
#   cmake -S . -B build/arm64-debug -G Ninja --toolchain cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(GTest_DIR ${CMAKE_CURRENT_LIST_DIR}/aarch64-gtest CACHE PATH "GoogleTest built for the target")

find_program(DRAV_QEMU_AARCH64 qemu-aarch64)
if(DRAV_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DRAV_QEMU_AARCH64} -L /usr/aarch64-linux-gnu)
endif()
