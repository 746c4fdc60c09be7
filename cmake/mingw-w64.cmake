# Cross-build for 64-bit Windows with Debian's g++-mingw-w64-x86-64 (its posix
# threads variant, for std::thread); the programs and tests run under wine64:
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must not find the host's libraries (ncursesw): the Windows program
# has a console device of its own.
set(ENV{PKG_CONFIG_LIBDIR} /usr/x86_64-w64-mingw32/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Everything linked in: the C++ runtime, libgcc and the threads library, so
# the programs import only Windows' own DLLs and nothing ships beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The programs and tests run under wine (Debian keeps wine64 off PATH, in
# /usr/lib/wine), in a wine prefix of the build's own, made at the first run.
# Without wine the build still works and the tests say they are skipped.
find_program(KELVARA_WINE NAMES wine64 wine PATHS /usr/lib/wine)
set(KELVARA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
if(KELVARA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${KELVARA_WINE} ${KELVARA_WINE_PREFIX})
endif()
