// What the board's DOS and the board's user will make of the files a run leaves.
#include "base/board_view.h"

#include "platform/core/text.h"
#include "platform/dosfs/dos_names.h"
#include "platform/dosfs/entry_facts.h"
#include "platform/dosfs/host_path.h"
#include "platform/host/host_fs.h"

namespace {

// Characters no DOS name holds, beside blanks and control bytes.
constexpr std::string_view kNotInDosNames = "\"*+,/:;<=>?[\\]|";

bool DosNameChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u > 0x20 && u != 0x7F && kNotInDosNames.find(c) == std::string_view::npos;
}

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// `text` upper-cased with what DOS cannot hold left out, at most `room` characters.
std::string Usable(std::string_view text, std::size_t room) {
  std::string out;
  for (char c : text) {
    if (out.size() == room) break;
    if (DosNameChar(c) && c != '.') out += UpperAscii(c);
  }
  return out;
}

// Appends the components of `rest`, separators dropped.
void AppendComponents(std::string_view rest, std::vector<std::string>* out) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && !IsSeparator(rest[i])) continue;
    if (i > start) out->emplace_back(rest.substr(start, i - start));
    start = i + 1;
  }
}

// The components of `name` that the board sees: after the drive of a DOS name, below a
// drive's folder for a host path that lies in one (none for one that does not).
std::vector<std::string> SeenComponents(std::string_view name) {
  std::vector<std::string> seen;
  if (DriveLetterOf(name)) {
    AppendComponents(name.substr(2), &seen);
    return seen;
  }
  EntryFacts facts;
  if (InspectEntry(Text<255>(name), &facts) != 0) return seen;
  DriveMappingRead();
  const std::string_view path = facts.hostPath;
  for (const std::string& root : HostDriveFolders()) {
    if (root.empty() || path.size() <= root.size() || path.substr(0, root.size()) != root) continue;
    if (!IsSeparator(root.back()) && !IsSeparator(path[root.size()])) continue;
    AppendComponents(path.substr(root.size()), &seen);
    break;
  }
  return seen;
}

}  // namespace

bool IsDosShortName(std::string_view component) {
  if (component == "." || component == "..") return true;
  const std::size_t dot = component.find('.');
  const std::string_view base = component.substr(0, dot);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view() : component.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (char c : component.substr(0, dot))
    if (!DosNameChar(c)) return false;
  for (char c : ext)
    if (!DosNameChar(c) || c == '.') return false;
  return true;
}

std::string DosShortNameOf(std::string_view component) {
  const std::size_t dot = component.rfind('.');
  const bool hasExt = dot != std::string_view::npos && dot > 0;
  std::string shortName = Usable(hasExt ? component.substr(0, dot) : component, 6) + "~1";
  if (hasExt) {
    const std::string ext = Usable(component.substr(dot + 1), 3);
    if (!ext.empty()) shortName += "." + ext;
  }
  return shortName;
}

std::vector<std::string> BoardNameWarnings(std::string_view name) {
  std::vector<std::string> warnings;
  if (const char letter = DriveLetterOf(name);
      letter && name.substr(2).find_first_of("\\/") == std::string_view::npos && name.size() > 2) {
    const std::string drive = std::string(1, letter) + ":";
    warnings.push_back("it has no \"\\\" after " + drive +
                       ": did the shell take the backslashes? quote the name ('" + drive +
                       "\\GT\\BULL\\NEWS')");
  }
  for (const std::string& component : SeenComponents(name)) {
    if (IsDosShortName(component)) continue;
    warnings.push_back(component +
                       " is not a DOS name (at most 8 characters, a \".\" and 3 more):" +
                       " DOS lists it as " + DosShortNameOf(component) +
                       " or the like, and the board finds nothing under the name as written");
  }
  return warnings;
}

BoardOwner BoardOwnerOf(const std::string& folder) {
  BoardOwner who;
  who.runner = HostUserName();
  who.known = HostOwnerOf(folder, &who.owner, &who.runnerOwns);
  if (!who.known) who.runnerOwns = true;
  return who;
}
