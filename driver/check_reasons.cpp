// Why --check finds a name unusable: where it leads and what the running user may do there.
#include "driver/check_reasons.h"

#include "platform/core/environment.h"
#include "platform/core/text.h"
#include "platform/dosfs/dos_names.h"
#include "platform/dosfs/entry_looks.h"
#include "platform/host/host_fs.h"

namespace {

// What the hidden and system attributes stand for on this host: a leading "." and an entry
// that is no file or folder on POSIX, the attributes themselves on Windows.
#ifdef _WIN32
constexpr const char* kHiddenBecause = "it is hidden (its hidden attribute is set)";
constexpr const char* kNoFolder = "it is a system file or a device, not a folder";
constexpr const char* kNotOrdinary = " is not an ordinary file (a system file or a device)";
#else
constexpr const char* kHiddenBecause = "it is hidden (its name begins with \".\")";
constexpr const char* kNoFolder = "it is not a file or folder (a FIFO, socket or device)";
constexpr const char* kNotOrdinary = " is not an ordinary file (a FIFO, socket or device)";
#endif
// A name that the run would have cut names no file.
constexpr char kNameTooLong[] =
    "the name passes 255 characters where the run keeps 255, so it names no file";

}  // namespace

char DriveOf(std::string_view path) {
  return DriveLetterOf(path);
}

std::string DriveVariable(char letter) {
  // The letter is added unchanged, so callers pass the upper-case one that DriveOf gives.
  return std::string(kDriveVariablePrefix) + letter;
}

std::string HostOf(std::string_view name) {
  const EntryLook look = LookForEntry(name);
  switch (look.trouble) {
    // With these three troubles no host path is handed on. Other troubles still give one: a file
    // that is merely missing from an existing folder returns the path where it was looked for.
    case Trouble::kNameTooLong:
    case Trouble::kFolderOnTheWay:
    case Trouble::kLookupFailed:
      return "";
    default:
      return look.hostPath;
  }
}

std::string WithHost(std::string_view name) {
  std::string host = HostOf(name);
  // A host path without a separator is a bare entry name, so it lies in the current folder. The
  // host's own spelling is not shown in that case.
  if (!host.empty() && host.find_first_of(kHostSeparators) == std::string::npos)
    return std::string(name) + " in the current folder";
  return host.empty() || host == name ? std::string(name) : std::string(name) + " is " + host;
}

std::string UnmappedDrive(std::string_view name) {
  char letter = DriveOf(name);
  // A host path has no drive letter, so there is nothing to map and the answer is empty.
  if (!letter) return "";
  const std::string variable = DriveVariable(letter);
  // A variable set to an empty value counts as not set.
  if (!EnvironmentGet(variable).empty()) return "";
  return std::string("drive ") + letter + ": is not mapped (" + variable + " is not set)";
}

std::string WhyNotThere(FileName fileName) {
  const EntryLook look = LookForEntry(fileName);
  // The length is judged before the drive, because a name that was cut is no use whatever its
  // drive leads to.
  if (look.trouble == Trouble::kNameTooLong) return kNameTooLong;
  // An unmapped drive is told before the folder reasons: the folder that is not found would only
  // be its consequence, and the sysop has to set the variable first.
  if (std::string unmapped = UnmappedDrive(fileName.text); !unmapped.empty()) return unmapped;
  switch (look.trouble) {
    case Trouble::kFolderOnTheWay:
      return "a folder on the way to it is not there";
    case Trouble::kLookupFailed:
      return "it cannot be looked up (error " + NumberText(look.error) + ")";
    case Trouble::kDanglingLink:
      return look.hostPath + " is a symbolic link that leads nowhere";
    case Trouble::kMissing:
      return look.hostPath + " is not there";
    case Trouble::kHidden:
      return kHiddenBecause;
    case Trouble::kSystem:
      return kNoFolder;
    case Trouble::kFolder:
      return look.hostPath + " is a folder";
    // A lookup without trouble lands here too, and the file it found is described as standing
    // where a folder was wanted. Ask for this reason only after a lookup has failed the caller.
    default:
      return look.hostPath + " is a file, not a folder";
  }
}

std::string WhyUnreadable(std::string_view name, const std::string& user) {
  const EntryLook look = LookBeforeRead(name);
  switch (look.trouble) {
    // Callers ask about a file they take to exist, as SayUnopened does after FileExists, so a miss
    // now means that it went away in between.
    case Trouble::kMissing:
      return "it is gone";
    case Trouble::kFolder:
      return look.hostPath + " is a folder";
    case Trouble::kSystem:
      return look.hostPath + kNotOrdinary;
    case Trouble::kNotReadable:
      return user + " may not read " + look.hostPath;
    // The look may find no trouble although the open failed; the text then names the path and
    // claims no cause.
    default:
      return look.hostPath + " cannot be opened";
  }
}

std::string WhyNotWritable(FileName fileName, const std::string& user, bool* willCreate,
                           int* code) {
  // Both outputs are filled from this look before the verdict is chosen, so they are overwritten
  // even when a reason is returned. Neither pointer may be null.
  const EntryLook look = LookBeforeCreate(fileName);
  *willCreate = look.willCreate;
  *code = look.error;
  const std::string_view name = fileName.text;
  switch (look.trouble) {
    case Trouble::kNone:
      return "";
    case Trouble::kNameTooLong:
      return kNameTooLong;
    case Trouble::kFolderOnTheWay: {
      if (std::string unmapped = UnmappedDrive(name); !unmapped.empty()) return unmapped;
      // Both separators count. For C:\GT\BBS\NEWS the cut falls before NEWS and the text names
      // C:\GT\BBS, even if the part that is missing is C:\GT.
      const std::size_t cut = name.find_last_of("\\/");
      // Without a separator, or with the only one in first place as in \NEWS, no folder name is
      // left to quote, so the wording stays general.
      return cut == std::string_view::npos || cut == 0
                 ? "a folder on the way to it is not there"
                 : "the folder " + std::string(name.substr(0, cut)) + " is not there";
    }
    case Trouble::kWildcard:
      return "its name holds a wildcard (\"*\" or \"?\")";
    case Trouble::kForeignLink:
      return look.hostPath + " is a symbolic link owned by " + look.linkOwner + ", " +
             (user == "user root" ? std::string("not by root")
                                  : "neither by " + user + " nor by root") +
             ": TaBuL does not write through it";
    case Trouble::kDanglingLink:
      return look.hostPath + " is a symbolic link that leads nowhere";
    case Trouble::kFolderLocked:
      // An empty folder stands for the current one; without this the sentence would end in
      // nothing.
      return user + " may not create files in " +
             (look.folder.empty() ? "the current folder" : look.folder);
    case Trouble::kFolder:
      return look.hostPath + " is a folder";
    case Trouble::kSystem:
      return look.hostPath + kNotOrdinary;
    case Trouble::kReadOnly:
      return look.hostPath + " is read-only";
    case Trouble::kNotWritable:
      return user + " may not write " + look.hostPath;
    // An empty answer means the file can be written, so a trouble without a case of its own must
    // still return some text.
    default:
      return "it names no file";
  }
}
