// Why --check finds a name unusable: where it leads and what the running user may do there.
#include "driver/check_reasons.h"

#include "platform/core/dos_error.h"
#include "platform/core/environment.h"
#include "platform/core/text.h"
#include "platform/dosfs/dos_names.h"
#include "platform/dosfs/files.h"
#include "platform/dosfs/host_path.h"
#include "platform/dosfs/inspect.h"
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

// Where the entry found lies, as the host's programs write it.
std::string Shown(const EntryFacts& facts) {
  return HostShownPath(facts.hostPath);
}

// The current folder, in full, for names that lie there.
std::string CurrentFolder() {
  std::string here;
  return HostRealPath(".", &here) == kDosOk ? HostShownPath(here) : std::string();
}

}  // namespace

std::string MissingFolder(std::string_view name) {
  SplitName split;
  if (SplitDosName(name, &split) != kDosOk || split.parts.size() < 2) return "";
  const std::size_t folders = split.parts.size() - 1;
  std::string folder;
  std::size_t found = folders + 1;
  for (std::size_t count = folders + 1; count-- > 0;) {
    if (ResolveFolder(split, count, &folder) == kDosOk) {
      found = count;
      break;
    }
  }
  // Not even the drive's folder or the first one: the drive's own finding says why.
  if (found >= folders) return "";
  const std::size_t cut = name.find_last_of("\\/");
  const std::string written(name.substr(0, cut));
  const std::string where =
      folder.empty() ? "the current folder (" + CurrentFolder() + ")" : HostShownPath(folder);
  return "the folder " + written + " is not there: " + where + " holds no folder " +
         std::string(split.parts[found]) + " in any letter case";
}

char DriveOf(std::string_view path) {
  return DriveLetterOf(path);
}

std::string DriveVariable(char letter) {
  return std::string(kDriveVariablePrefix) + letter;
}

std::string HostOf(std::string_view name) {
  EntryFacts facts;
  if (InspectEntry(name, &facts) != kDosOk) return "";
  return HostShownPath(facts.hostPath);
}

std::string WithHost(std::string_view name) {
  std::string host = HostOf(name);
  if (!host.empty() && host.find_first_of(kHostSeparators) == std::string::npos)
    return std::string(name) + " in the current folder (" + CurrentFolder() + ")";
  return host.empty() || host == name ? std::string(name) : std::string(name) + " is " + host;
}

std::string PlaceOf(std::string_view name) {
  EntryFacts facts;
  const int err = InspectEntry(name, &facts);
  if (err != kDosOk && err != kDosFileNotFound) return "";
  return facts.folder.empty() ? "in the current folder (" + CurrentFolder() + ")"
                              : "in " + HostShownPath(facts.folder);
}

std::string UnmappedDrive(std::string_view name) {
  char letter = DriveOf(name);
  if (!letter) return "";
  const std::string variable = DriveVariable(letter);
  if (!EnvironmentGet(variable).empty()) return "";
  return std::string("drive ") + letter + ": is not mapped (" + variable + " is not set)";
}

std::string WhyNotThere(FileName fileName) {
  if (FileNameTooLong(fileName)) return kNameTooLong;
  const std::string_view name = fileName.text;
  if (std::string unmapped = UnmappedDrive(name); !unmapped.empty()) return unmapped;
  EntryFacts facts;
  int err = InspectEntry(name, &facts);
  if (err == kDosPathNotFound) {
    const std::string missing = MissingFolder(name);
    return missing.empty() ? "a folder on the way to it is not there" : missing;
  }
  if (err != kDosOk) return "it cannot be looked up (error " + NumberText(err) + ")";
  if (!facts.exists) {
    if (facts.link) return Shown(facts) + " is a symbolic link that leads nowhere";
    return Shown(facts) + " is not there";
  }
  if (facts.attributes & kAttrHidden) return kHiddenBecause;
  if (facts.attributes & kAttrSystem) return kNoFolder;
  if (facts.attributes & kAttrDirectory) return Shown(facts) + " is a folder";
  return Shown(facts) + " is a file, not a folder";
}

std::string WhyUnreadable(std::string_view name, const std::string& user) {
  EntryFacts facts;
  if (InspectEntry(name, &facts) != kDosOk || !facts.exists) return "it is gone";
  if (facts.attributes & kAttrDirectory) return Shown(facts) + " is a folder";
  if (facts.attributes & kAttrSystem) return Shown(facts) + kNotOrdinary;
  if (!facts.readable) return user + " may not read " + Shown(facts);
  return Shown(facts) + " cannot be opened";
}

namespace {

// Why the lookup of `name` (InspectEntry's error `err`) already tells that the run cannot
// write it, with the run's error number in *code; empty when it does not.
std::string WhyNotFound(std::string_view name, int err, const EntryFacts& facts, int* code) {
  if (err == kDosPathNotFound) {
    *code = err;
    if (std::string unmapped = UnmappedDrive(name); !unmapped.empty()) return unmapped;
    const std::string missing = MissingFolder(name);
    return missing.empty() ? "a folder on the way to it is not there" : missing;
  }
  // A name the run cannot create fails before anything is looked at: as the create fails.
  if ((err == kDosOk && !facts.exists) || (err == kDosFileNotFound && facts.name.empty())) {
    if (int refused = NewFileNameError(facts.name)) {
      *code = refused;
      return facts.name.empty() ? "it names no file" : "its name holds a wildcard (\"*\" or \"?\")";
    }
  }
  if (err != kDosOk) {
    *code = err;
    return "it names no file";
  }
  return "";
}

}  // namespace

std::string WhyNotWritable(FileName fileName, const std::string& user, bool* willCreate,
                           int* code) {
  *willCreate = false;
  *code = kDosAccessDenied;
  if (FileNameTooLong(fileName)) {
    *code = kDosPathNotFound;
    return kNameTooLong;
  }
  const std::string_view name = fileName.text;
  EntryFacts facts;
  const int err = InspectEntry(name, &facts);
  if (std::string why = WhyNotFound(name, err, facts, code); !why.empty()) return why;
  if (facts.link && !facts.linkPermitted)
    return Shown(facts) + " is a symbolic link owned by " + facts.linkOwner + ", " +
           (user == "user root" ? std::string("not by root")
                                : "neither by " + user + " nor by root") +
           ": TaBuL does not write through it";
  if (!facts.exists) {
    if (facts.link) return Shown(facts) + " is a symbolic link that leads nowhere";
    if (!facts.folderWritable)
      return user + " may not create files in " +
             (facts.folder.empty() ? "the current folder" : facts.folder);
    *willCreate = true;
    return "";
  }
  if (facts.attributes & kAttrDirectory) return Shown(facts) + " is a folder";
  if (facts.attributes & kAttrSystem) return Shown(facts) + kNotOrdinary;
  if (facts.attributes & kAttrReadOnly) return Shown(facts) + " is read-only";
  if (!facts.writable) return user + " may not write " + Shown(facts);
  return "";
}
