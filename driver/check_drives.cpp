// --check on the drive variables: each drive the command line uses, and variables that miss.
#include <map>
#include <set>
#include <string>

#include "driver/check_findings.h"
#include "driver/check_reasons.h"
#include "platform/core/environment.h"
#include "platform/dosfs/entry_facts.h"
#include "platform/host/host_fs.h"

namespace check {

namespace {

// The order is fixed, whatever order the uses were noted in. GTPATH, two areas and the bulletins
// give "GTPATH, 2 areas and the bulletins".
std::string UseText(const DriveUse& use) {
  std::vector<std::string> what;
  if (use.gtHome) what.push_back("GTPATH");
  if (use.areas) what.push_back(NumberText(use.areas) + (use.areas == 1 ? " area" : " areas"));
  if (use.netmail) what.push_back("the netmail area");
  if (use.bulletins) what.push_back("the bulletins");
  return Listed(what);
}

// The drive variables of the environment.
struct DriveVariables {
  std::set<char> set;                     // letters whose variable is set, empty or not
  std::map<char, std::string> lowerCase;  // ignored variables, by the drive they were meant for
};

// Sorts the variables that start with the prefix into three groups: those that map a drive, those
// that miss one by letter case, and the others, which get their note at once.
DriveVariables ReadDriveVariables(Check* c) {
  DriveVariables v;
  for (const EnvironmentEntry& e : EnvironmentStartingWith(kDriveVariablePrefix)) {
    const std::string_view rest = std::string_view(e.name).substr(kDriveVariablePrefix.size());
    // The exact case of the prefix is tested here separately, since a name that differs from it
    // only in case maps no drive.
    const bool prefixExact = std::string_view(e.name).starts_with(kDriveVariablePrefix);
    // Only a single character after the prefix can be a drive. With ":" added it is put to
    // DriveOf, and 0 means that it is no drive letter. A rest of "D" equals its letter and is set;
    // "d", taken as D, differs from it and goes to `lowerCase`.
    const char letter = rest.size() == 1 ? DriveOf(std::string(rest) + ":") : 0;
    if (prefixExact && letter && rest[0] == letter)
      v.set.insert(letter);
    else if (letter)
      v.lowerCase[letter] = e.name;
    else
      Say(c, &c->drives, Level::kNote, e.name + " is not a drive variable and is ignored");
  }
  return v;
}

// Why the host folder of a mapped drive cannot serve; empty when it can.
std::string WhyUnusable(const Check* c, const std::string& folder) {
  // The facts are tested from the broadest to the narrowest, so the reason given is the first that
  // applies: a missing folder is not reported as one that may not be searched.
  const HostFolderFacts facts = InspectHostFolder(folder);
  if (!facts.exists) return "there is no such folder";
  if (!facts.folder) return "that is not a folder";
  if (!facts.searchable) return c->user + " may not look into it";
  return "";
}

// The same fault weighs differently by use: a drive that the command line needs makes a problem,
// an idle one only a note.
void CheckDrive(Check* c, char letter, const DriveVariables& v) {
  const std::string variable = DriveVariable(letter);
  const std::string value = EnvironmentGet(variable);
  const auto usedAt = c->driveUses.find(letter);
  const bool used = usedAt != c->driveUses.end();
  const std::string drive = std::string("drive ") + letter + ":";
  const std::string usedBy = used ? ", used by " + UseText(usedAt->second) : "";
  // Starts with "; " so that it can stand in the middle of the line for an unmapped drive.
  std::string lower;
  if (const auto l = v.lowerCase.find(letter); l != v.lowerCase.end())
    lower = "; " + l->second + " is set, but is ignored: the letter must be upper case";
  // An empty variable and one not set give the same empty value; `v.set` tells which of the two it
  // was.
  if (value.empty()) {
    Say(c, &c->drives, used ? Level::kProblem : Level::kNote,
        drive + " is not mapped" + usedBy + ": " + variable +
            (v.set.count(letter) ? " is empty" : " is not set") + lower +
            "; nothing on the drive is found");
    return;
  }
  const std::string why = WhyUnusable(c, value);
  const std::string head = drive + " is " + HostShownPath(value) + " (" + variable + ")" + usedBy;
  if (!why.empty())
    Say(c, &c->drives, used ? Level::kProblem : Level::kNote,
        head + ", but " + why + "; nothing on the drive is found");
  else
    Say(c, &c->drives, used ? Level::kOk : Level::kNote,
        head + (used ? "" : ", not used by this command line"));
  // On a mapped drive the ignored variable gets a line of its own, without the leading "; ". The
  // unmapped case has it in its line already.
  if (!lower.empty()) Say(c, &c->drives, Level::kNote, lower.substr(2));
}

}  // namespace

// Has to run after the steps that call UseDrive, since it reads `driveUses` for what each drive
// serves.
void CheckDrives(Check* c) {
  const DriveVariables v = ReadDriveVariables(c);
  // The set joins the mapped and the used letters, so a drive that is both is reported once, and
  // the drives come in alphabetical order.
  std::set<char> letters = v.set;
  for (const auto& [letter, use] : c->driveUses) letters.insert(letter);
  for (char letter : letters) CheckDrive(c, letter, v);
  // CheckDrive has told the ignored variables of the letters it was given; these are the ones
  // whose drive is neither mapped nor used.
  for (const auto& [letter, name] : v.lowerCase)
    if (!letters.count(letter))
      Say(c, &c->drives, Level::kNote,
          name + " is ignored: a drive variable ends in an upper-case letter");
}

}  // namespace check
