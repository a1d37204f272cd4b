// What --check says about a single name: where it leads and why the run could not use it, in
// the words a sysop uses. Each function only looks; none fails.
#ifndef TABUL_DRIVER_CHECK_REASONS_H_
#define TABUL_DRIVER_CHECK_REASONS_H_

#include <string>
#include <string_view>

#include "platform/core/text.h"

/// The drive variables' names begin so; the drive's letter follows, in upper case.
constexpr std::string_view kDriveVariablePrefix = "TABUL_DRIVE_";
/// The name of the variable that maps drive `letter` (upper case). Never fails.
std::string DriveVariable(char letter);

/// The upper-case drive letter of a DOS path ("c:\x" gives 'C'); 0 for a host path.
char DriveOf(std::string_view path);
/// The host path that `name` leads to; empty when the lookup fails.
std::string HostOf(std::string_view name);
/// `name` with where it leads: "C:\GT\GT.CNF is /srv/c/GT/GT.CNF", "NEWS in the current
/// folder", or `name` alone when the host path is the same or unknown.
std::string WithHost(std::string_view name);
/// Where the file `name` goes: "in the current folder (/srv/bbs)" or "in /srv/bbs/www" (its
/// host folder, found as the run finds it); "" when its folder is not found.
std::string PlaceOf(std::string_view name);
/// "drive X: is not mapped (TABUL_DRIVE_X is not set)" when `name`'s drive has no variable;
/// empty otherwise.
std::string UnmappedDrive(std::string_view name);
/// "the folder X is not there: F holds no folder P in any letter case", naming the host
/// folder F where the lookup of `name`'s folder stopped and the part P it did not find there;
/// empty when `name`'s folder is there, or when not even the first folder is (the drive's
/// folder or the host's root).
std::string MissingFolder(std::string_view name);
/// Why a lookup of `name` finds nothing the run could use: the unmapped drive, a folder on the
/// way missing, the entry missing, a dangling link, hidden, not a file or folder, a folder, or
/// a file where a folder is looked for, or a name that passes 255 characters (FileNameTooLong).
std::string WhyNotThere(FileName name);
/// Why the existing file `name` cannot be opened for reading by `user` ("user NAME").
std::string WhyUnreadable(std::string_view name, const std::string& user);
/// Why creating, emptying or appending to `name` would fail for `user`, with the run's error
/// number in *code (3 for a missing folder, 5 otherwise); empty when it would work, with
/// *willCreate telling whether the file would be new. A link that is neither the user's nor
/// root's is refused, as the file operations refuse it; a name past 255 characters gives 3.
std::string WhyNotWritable(FileName name, const std::string& user, bool* willCreate, int* code);

#endif  // TABUL_DRIVER_CHECK_REASONS_H_
