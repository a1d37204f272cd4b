#include "platform/host_path.h"

#include <cerrno>
#include <cstdlib>
#include <unordered_map>

#include "platform/dir_cache.h"
#include "platform/dos_error.h"
#include "platform/dot_parts.h"

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsDotName(std::string_view s) {
  return s == "." || s == "..";
}

// Folders found case-blind, by their spelling as written; bounded, and dropped whole when full
// or when one of them is no longer there.
constexpr std::size_t kResolvedFolderLimit = 16384;
std::unordered_map<std::string, std::string> resolvedFolders;

// The host error of a failed stat on the way to an entry, as a DOS error.
int LookupError(int err) {
  return err == ENOENT ? kDosPathNotFound : DosErrorFromErrno(err, kDosPathNotFound);
}

// The folder itself must be there for a name in it to be merely missing.
int CheckFolder(const std::string& folder) {
  struct stat st;
  if (stat(HostFolderArg(folder), &st) != 0) return LookupError(errno);
  return S_ISDIR(st.st_mode) ? kDosOk : kDosPathNotFound;
}

// Steps from `folder` into component `part`; `wantFolder` admits only folders.
int Step(const std::string& folder, std::string_view part, bool wantFolder, HostLookup* out) {
  out->folder = folder;
  out->exists = false;
  out->path = HostJoin(folder, part);
  bool there = stat(out->path.c_str(), &out->st) == 0;
  if (there && (!wantFolder || S_ISDIR(out->st.st_mode))) {
    out->name = part;
    out->exists = true;
    return kDosOk;
  }
  if (!there && errno != ENOENT) return LookupError(errno);
  if (IsDotName(part)) return kDosPathNotFound;
  const std::vector<std::string>* names = nullptr;
  if (int err = DirListing(folder, &names)) return err;
  for (const std::string& n : *names) {
    if (n == part || !SameNameCaseBlind(n, part)) continue;
    std::string candidate = HostJoin(folder, n);
    if (stat(candidate.c_str(), &out->st) != 0) {
      if (errno == ENOENT) continue;  // a dangling link is simply not there
      return LookupError(errno);
    }
    if (wantFolder && !S_ISDIR(out->st.st_mode)) continue;
    out->name = n;
    out->path = std::move(candidate);
    out->exists = true;
    return kDosOk;
  }
  out->name = part;
  return kDosOk;
}

}  // namespace

int SplitDosName(std::string_view name, SplitName* out) {
  out->root.clear();
  out->parts.clear();
  if (name.find('\0') != std::string_view::npos) return kDosPathNotFound;
  std::string_view rest = name;
  unsigned char first = name.empty() ? 0 : static_cast<unsigned char>(name[0]);
  bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  bool drive = name.size() >= 2 && letter && name[1] == ':';
  if (drive) {
    char variable[] = "TABUL_DRIVE_X";
    variable[sizeof variable - 2] = static_cast<char>(first & ~0x20);
    const char* root = std::getenv(variable);
    if (!root || !*root) return kDosPathNotFound;
    out->root = root;
    while (out->root.size() > 1 && out->root.back() == '/') out->root.pop_back();
    rest = name.substr(2);
  } else if (!name.empty() && IsSeparator(name[0])) {
    out->root = "/";
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && !IsSeparator(rest[i])) continue;
    if (i > start) out->parts.push_back(rest.substr(start, i - start));
    start = i + 1;
  }
  if (rest.empty() || IsSeparator(rest.back())) out->parts.push_back(std::string_view());
  // Host paths keep the host's "..".
  return drive ? DropDotParts(&out->parts) : kDosOk;
}

int ResolveFolder(const SplitName& split, std::size_t count, std::string* folder) {
  std::string spelt = split.root;
  bool wildcard = false;
  for (std::size_t i = 0; i < count; ++i) {
    spelt = HostJoin(spelt, split.parts[i]);
    wildcard = wildcard || HasWildcard(split.parts[i]);
  }
  if (wildcard) return kDosPathNotFound;
  struct stat st;
  if (spelt.empty() || (stat(spelt.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
    *folder = std::move(spelt);
    return kDosOk;
  }
  std::string current = split.root;
  if (count == 0) return CheckFolder(current);
  // Folders spelt otherwise than on the host are walked once; later lookups below them start
  // from the folder found then, checked with one stat.
  auto known = resolvedFolders.find(spelt);
  if (known != resolvedFolders.end()) {
    if (stat(known->second.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      *folder = known->second;
      return kDosOk;
    }
    resolvedFolders.clear();
  }
  HostLookup step;
  std::string written = split.root;
  for (std::size_t i = 0; i < count; ++i) {
    written = HostJoin(written, split.parts[i]);
    auto prefix = resolvedFolders.find(written);
    if (prefix != resolvedFolders.end()) {
      current = prefix->second;
      continue;
    }
    if (int err = Step(current, split.parts[i], true, &step)) return err;
    if (!step.exists) return kDosPathNotFound;
    current = std::move(step.path);
    if (resolvedFolders.size() >= kResolvedFolderLimit) resolvedFolders.clear();
    resolvedFolders.emplace(written, current);
  }
  *folder = std::move(current);
  return kDosOk;
}

void ForgetResolvedFolders() {
  resolvedFolders.clear();
}

int LookupInFolder(const std::string& folder, std::string_view name, HostLookup* out) {
  if (name.empty() || HasWildcard(name)) {
    out->folder = folder;
    out->name = name;
    out->path = HostJoin(folder, name);
    out->exists = false;
    return CheckFolder(folder);
  }
  return Step(folder, name, false, out);
}

int ResolveName(std::string_view name, HostLookup* out) {
  SplitName split;
  if (int err = SplitDosName(name, &split)) return err;
  std::string_view last = split.parts.back();
  std::size_t folderParts = split.parts.size() - 1;
  bool plain = !last.empty();
  std::string spelt = split.root;
  for (std::string_view part : split.parts) {
    spelt = HostJoin(spelt, part);
    plain = plain && !HasWildcard(part);
  }
  if (plain && stat(spelt.c_str(), &out->st) == 0) {
    out->folder = split.root;
    for (std::size_t i = 0; i < folderParts; ++i)
      out->folder = HostJoin(out->folder, split.parts[i]);
    out->name = last;
    out->path = std::move(spelt);
    out->exists = true;
    return kDosOk;
  }
  std::string folder;
  if (int err = ResolveFolder(split, folderParts, &folder)) return err;
  return LookupInFolder(folder, last, out);
}

std::string HostJoin(const std::string& folder, std::string_view name) {
  std::string joined = folder;
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

const char* HostFolderArg(const std::string& folder) {
  return folder.empty() ? "." : folder.c_str();
}

bool HasWildcard(std::string_view s) {
  return s.find_first_of("*?") != std::string_view::npos;
}

bool SameNameCaseBlind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Greedy with one backtrack point: the latest "*" takes one more character on a mismatch.
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}
