# The unit tests of the Windows build (included from CMakeLists.txt), run through ctest with
# the cross-compiling emulator, scripts/wine-run. GoogleTest comes from Debian's sources, built
# with the same compiler.
if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
  message(STATUS "GoogleTest sources (googletest) not found: the Windows tests are off")
  return()
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

add_executable(platform_win_tests platform/console_win_test.cpp platform/dos_error_win_test.cpp
  platform/environment_test.cpp platform/environment_win_test.cpp
  platform/folder_lock_win_test.cpp platform/host_fs_test.cpp platform/signals_win_test.cpp
  platform/utf16_test.cpp)
target_link_libraries(platform_win_tests PRIVATE tabul_platform GTest::gtest_main)
gtest_discover_tests(platform_win_tests DISCOVERY_TIMEOUT 60)
