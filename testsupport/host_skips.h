// Tests that need what only a POSIX host gives: FIFOs, symbolic links and their owners, file
// size and open file limits, a terminal.
#ifndef TABUL_TESTSUPPORT_HOST_SKIPS_H_
#define TABUL_TESTSUPPORT_HOST_SKIPS_H_

#include <gtest/gtest.h>

/// Skips the running test on Windows, which lacks `what` (a string literal), with that reason;
/// nothing elsewhere.
#ifdef _WIN32
#define TABUL_SKIP_ON_WINDOWS(what) GTEST_SKIP() << "Windows has no " what
#else
#define TABUL_SKIP_ON_WINDOWS(what) static_cast<void>(0)
#endif

namespace testsupport {

/// Whether files carry POSIX permission bits for a test to check, and whether one folder may
/// hold names that differ only in letter case (neither on Windows).
#ifdef _WIN32
inline constexpr bool kHostHasPermissionBits = false;
inline constexpr bool kHostHasCaseTwins = false;
#else
inline constexpr bool kHostHasPermissionBits = true;
inline constexpr bool kHostHasCaseTwins = true;
#endif

}  // namespace testsupport

#endif  // TABUL_TESTSUPPORT_HOST_SKIPS_H_
