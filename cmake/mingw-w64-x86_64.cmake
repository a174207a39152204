# Cross-building for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64).
#
# The "posix" flavour of the compilers: GCC 12's "win32" flavour has no std::thread or
# std::mutex. Everything is linked statically (libstdc++, libgcc, winpthread), so that an
# executable needs no DLL beyond those of Windows itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

# Libraries and headers come from mingw's tree and from TESSORA_WINDOWS_DEPS (where
# scripts/build-windows installs libjpeg-turbo and GoogleTest built for Windows), programs
# from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
if(DEFINED ENV{TESSORA_WINDOWS_DEPS})
  list(PREPEND CMAKE_FIND_ROOT_PATH $ENV{TESSORA_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests (ctest) run the executables under wine.
find_program(_wine NAMES wine)
if(_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${_wine})
endif()
