# SPDX-License-Identifier: GPL-2.0-or-later
# The toolchain file of the cross build for 64-bit Windows.
#
# Cross-building for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix), e.g.
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DQUILLMAR_GUI=OFF
# The posix thread model is the one whose C++ library has std::thread and std::mutex. Programs built here run
# under Wine through scripts/wine-run, so the tests run with ctest as on Linux.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUILLMAR_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUILLMAR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLMAR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILLMAR_MINGW_TRIPLET}-windres)

# Libraries, headers and packages come from the MinGW tree only, never from the host's /usr/include.
set(CMAKE_FIND_ROOT_PATH /usr/${QUILLMAR_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests, and test discovery, run the Windows programs under Wine.
get_filename_component(QUILLMAR_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLMAR_WINE_RUN} CACHE FILEPATH
    "Runs the Windows programs built here")
