# 32-bit Windows console build with Debian's mingw-w64 toolchain (gcc-mingw-w64-i686,
# g++-mingw-w64-i686); tests run under Wine as the cross-compiling emulator.
#   cmake -S . -B build/windows -G Ninja --toolchain cmake/mingw-i686.cmake -DDRAV_BUILD_ANALYSER=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Link the compiler's runtime in, so that the .exe needs no DLL beyond Windows' own C library.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc")

find_program(DRAV_WINE wine)
if(DRAV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DRAV_WINE})
endif()
