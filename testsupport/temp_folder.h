// Temporary folders for tests, removed with everything in them.
#ifndef TABUL_TESTSUPPORT_TEMP_FOLDER_H_
#define TABUL_TESTSUPPORT_TEMP_FOLDER_H_

#include <string>
#include <string_view>

namespace testsupport {

/// A new folder "tabul-<kind>-XXXXXX" under the system's temporary folder ($TMPDIR, which
/// CTest points into the build tree and empties after the run, so that what a stopped death
/// test's child made goes too). Fails the test and gives "" when it cannot be made.
/// On Windows the name comes from the running test instead, so that a death test's child,
/// which Windows starts afresh, finds the folder its parent made; and the path is given without
/// its drive letter (the current drive), which would make it a DOS path.
std::string MakeTempFolder(std::string_view kind);
/// The path of a file `name` of the running test in $TMPDIR (or /tmp): the same in a death
/// test's child, whichever way it was started. Never fails.
std::string TempPath(std::string_view name);
/// Removes `path` and everything under it, read-only and unreadable folders included; a
/// missing path is no failure.
void RemoveTree(const std::string& path);

/// A folder of MakeTempFolder for the lifetime of the object.
struct TempFolder {
  std::string path;
  explicit TempFolder(std::string_view kind = "test") : path(MakeTempFolder(kind)) {}
  ~TempFolder() { RemoveTree(path); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  /// The host path of `name` inside the folder.
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

}  // namespace testsupport

#endif  // TABUL_TESTSUPPORT_TEMP_FOLDER_H_
