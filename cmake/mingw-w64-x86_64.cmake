# Cross-building korv.exe for 64-bit Windows with mingw-w64 on Debian
# (g++-mingw-w64-x86-64-posix, mingw-w64-x86-64-dev): the compilers with the
# POSIX thread model, whose C++ runtime has std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(korv_mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${korv_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${korv_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${korv_mingw_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${korv_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe and no DLLs beside it: libstdc++, libgcc and winpthread are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The tests of this build run under wine (Debian: wine64, whose loader is not
# on the PATH).
find_program(KORV_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KORV_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KORV_WINE64})
endif()
