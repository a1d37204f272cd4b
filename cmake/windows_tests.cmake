# GoogleTest for the Windows build's unit tests (included from CMakeLists.txt): from Debian's
# sources, built with the same compiler. ctest runs the tests with the cross-compiling emulator,
# scripts/wine-run. The POSIX calls the tests make their fixtures with come
# from testsupport/posix_win.h, included first in every test source.
if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
  message(STATUS "GoogleTest sources (googletest) not found: the Windows tests are off")
  set(BUILD_TESTING OFF)
  return()
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# For the targets made from here on: the tests and their support.
add_compile_options(-include ${CMAKE_SOURCE_DIR}/testsupport/posix_win.h)
