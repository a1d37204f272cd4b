# GoogleTest for the Windows build's unit tests (included from CMakeLists.txt): from Debian's
# sources, built with the same compiler. ctest runs the tests under Wine (scripts/wine-run, through
# wine-test-run below). The POSIX calls the tests make their fixtures with come from
# testsupport/posix_win.h, included first in every test source.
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
# The tests run with TMPDIR in the build tree, where wine-run would otherwise make its Wine
# prefix (and ctest empty it under the running server): they run in the caller's prefix, or
# else in the build's own, which scripts/test --windows boots.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  file(WRITE ${CMAKE_BINARY_DIR}/wine-test-run "#!/bin/sh\n\
export WINEPREFIX=\"\${WINEPREFIX:-${CMAKE_BINARY_DIR}/wine}\"\n\
exec '${CMAKE_CROSSCOMPILING_EMULATOR}' \"$@\"\n")
  file(CHMOD ${CMAKE_BINARY_DIR}/wine-test-run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-test-run)
endif()
