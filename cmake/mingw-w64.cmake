# Cross-compiling tabul.exe for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread model,
# which GoogleTest needs):
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TABUL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TABUL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TABUL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TABUL_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TABUL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Test programs run under Wine, through the runner that keeps Wine's services off ctest's pipes.
get_filename_component(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run ABSOLUTE)
