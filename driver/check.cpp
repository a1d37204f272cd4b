#include "driver/check.h"

#include <cstdint>
#include <map>
#include <set>

#include "areas/area_list.h"
#include "areas/area_parse.h"
#include "driver/check_reasons.h"
#include "driver/command_line.h"
#include "driver/startup.h"
#include "history/record.h"
#include "history/traffic.h"
#include "msgbase/control_file.h"
#include "msgbase/marker.h"
#include "msgbase/netmail.h"
#include "platform/dos_error.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/inspect.h"
#include "platform/memory.h"
#include "platform/text.h"

namespace {

enum class Level { kOk, kNote, kWarning, kProblem };

// Beyond this many findings about single areas the rest are only counted: a board whose
// drive is missing would otherwise bury the cause under thousands of alike lines.
constexpr int kAreaLinesShown = 30;

// The areas the run's memory holds: a record for each and one for the list's sentinel.
constexpr int32_t kAreaCapacity =
    static_cast<int32_t>(kArenaSize / MemoryCost(static_cast<int32_t>(sizeof(AreaRecord))) - 1);

struct DriveUse {
  bool gtHome = false;
  int areas = 0;
  bool netmail = false;
  bool bulletins = false;
};

struct Check {
  CheckReport report;
  std::string drives, body;  // the drive lines lead, though they are known last
  std::string user;
  Text<255> params[6];
  bool wordsValid = false;
  bool beforeMail = false, afterMail = false;
  Text<255> controlFileName;
  Text<255> gtPath;
  int areaLinesShown = 0, areaLinesHidden = 0;
  std::set<std::string> twinsTold;
  std::set<std::string> parentsTold;
  std::map<char, DriveUse> driveUses;
  std::vector<std::string> unmarked;  // areas AFTERMAIL would leave out, by label
  int areasChecked = 0;
  int markersLookedFor = 0;  // areas whose control file was read
  bool netmailChecked = false;
  bool gtHomeFound = false;
  std::string bulletinAsTyped;
};

void Say(Check* c, std::string* section, Level level, const std::string& text) {
  static const char* const kTags[] = {"ok       ", "note     ", "warning  ", "problem  "};
  *section += kTags[static_cast<int>(level)] + text + "\n";
  if (level == Level::kWarning) ++c->report.warnings;
  if (level == Level::kProblem) ++c->report.problems;
}

void Say(Check* c, Level level, const std::string& text) {
  Say(c, &c->body, level, text);
}

// A finding about one area: counted always, shown only up to kAreaLinesShown.
void SayArea(Check* c, Level level, const std::string& text) {
  if (c->areaLinesShown < kAreaLinesShown) {
    ++c->areaLinesShown;
    Say(c, level, text);
    return;
  }
  ++c->areaLinesHidden;
  if (level == Level::kWarning) ++c->report.warnings;
  if (level == Level::kProblem) ++c->report.problems;
}

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

std::string RuntimeError(int code, const char* location) {
  std::string number = NumberText(code);
  while (number.size() < 3) number = "0" + number;
  return "\"Runtime error " + number + " at " + location + ".\"";
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i)
    text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  return text;
}

enum class Use { kGtHome, kArea, kNetmail, kBulletins };

// Notes what uses the drive of `path`, if it has one.
void UseDrive(Check* c, std::string_view path, Use use) {
  const char letter = DriveOf(path);
  if (!letter) return;
  DriveUse& d = c->driveUses[letter];
  if (use == Use::kGtHome) d.gtHome = true;
  if (use == Use::kArea) ++d.areas;
  if (use == Use::kNetmail) d.netmail = true;
  if (use == Use::kBulletins) d.bulletins = true;
}

// Tells each set of names that differ only in letter case once.
void TellTwins(Check* c, const std::string& label, std::string_view name, bool lastOnly) {
  std::vector<CaseTwins> found;
  if (FindCaseTwins(name, lastOnly, &found) != kDosOk) return;
  for (const CaseTwins& twins : found) {
    std::string key = twins.folder + "/" + UpperCased(twins.names[0]).str();
    if (!c->twinsTold.insert(key).second) continue;
    // The one taken first, then the others in the folder's order.
    const std::string& chosen = twins.chosen.empty() ? twins.names[0] : twins.chosen;
    std::vector<std::string> names = {chosen};
    for (const std::string& n : twins.names)
      if (n != chosen) names.push_back(n);
    SayArea(c, Level::kWarning,
            label + ": " + (twins.folder.empty() ? "the current folder" : twins.folder) +
                " holds " + Listed(names) + ", which differ only in letter case; the run takes " +
                chosen);
  }
}

// Opens one of the GT home's text files as the run does. `checkedFirst`: the run looks for it
// before opening it, so a missing one stops with the SYSOP line rather than a File error.
bool OpenHomeFile(Check* c, const std::string& label, const Text<255>& name, bool checkedFirst,
                  TextFile* file) {
  std::string found;
  if (checkedFirst && FindFirst(name, kAttrAnyFile, &found) != kDosOk) {
    Say(c, Level::kProblem,
        label + ": " + WhyNotThere(name) + "; the run stops with " +
            Quoted("SYSOP:  File NOT found:  " + name.str()));
    return false;
  }
  if (TextOpenRead(file, name) != kDosOk) {
    std::string why = checkedFirst || FindFirst(name, kAttrAnyFile, &found) == kDosOk
                          ? WhyUnreadable(name, c->user)
                          : WhyNotThere(name);
    Say(c, Level::kProblem,
        label + ": " + why + "; the run stops with " + Quoted("File error:  " + name.str()) +
            " (logged in tabul.err)");
    return false;
  }
  TellTwins(c, label, name, true);
  return true;
}

void CheckWords(Check* c, const std::vector<std::string>& words, std::string_view programPath) {
  std::string shown;
  for (const std::string& w : words) shown += " " + w;
  c->report.text = std::string(kProgramTitle) + " checks the run: tabul" + shown + "\n";
  if (programPath == kDevelopmentLauncher) {
    Say(c, Level::kNote,
        "started as " + std::string(kDevelopmentLauncher) +
            ": the run ignores its words and runs AFTERMAIL on routing.bbs with the bulletin " +
            kDevelopmentBulletin);
    c->params[1] = "GT15";
    c->params[2] = "AFTERMAIL";
    c->params[3] = "routing.bbs";
    c->params[4] = kDevelopmentBulletin;
    c->bulletinAsTyped = kDevelopmentBulletin;
  } else {
    if (words.size() < 2) {
      Say(c, Level::kProblem,
          "the run needs at least a version word and a mode word; it shows the usage screen");
      return;
    }
    if (words.size() >= 4) c->bulletinAsTyped = words[3];
    for (int i = 1; i <= 5; ++i)
      c->params[i] = UpperCased(static_cast<std::size_t>(i) <= words.size() ? words[i - 1] : "");
    const bool version = IsVersionWord(c->params[1]);
    const bool mode = IsModeWord(c->params[2]);
    if (!version)
      Say(c, Level::kProblem,
          "the version word " + words[0] + " is none of GT15, GT14, GT16; the run stops with " +
              Quoted("Incorrect parameter on commandline:  "));
    if (!mode)
      Say(c, Level::kProblem,
          "the mode word " + words[1] +
              " is neither BEFOREMAIL nor AFTERMAIL; the run stops with " +
              Quoted("Incorrect parameter on commandline:  "));
    if (!version || !mode) return;
  }
  c->wordsValid = true;
  c->afterMail = c->params[2] == "AFTERMAIL";
  c->beforeMail = !c->afterMail;
  c->controlFileName = c->params[1] == "GT14" ? "\\GTMESSAG.CTL" : "\\MESSAGE.CTL";
}

// Looks at one area as ReadHighMessage and then MarkArea or the marker reading would.
void CheckArea(Check* c, const std::string& label, const Text<255>& messagePath) {
  ++c->areasChecked;
  if (messagePath.empty()) {
    SayArea(c, Level::kProblem,
            label + ": the routing line gives no folder; the run stops with " +
                Quoted("Invalid message path:  "));
    return;
  }
  std::string found;
  if (FindFirst(messagePath, kAttrDirectory, &found) != kDosOk) {
    SayArea(c, Level::kProblem,
            label + ": the folder is not found: " + WhyNotThere(messagePath) +
                "; the run stops with " + Quoted("Invalid message path:  " + messagePath.str()) +
                " (logged in tabul.err)");
    return;
  }
  // The folders above an area are mostly shared: the way there is looked into once.
  const std::size_t cut = messagePath.view().find_last_of("\\/");
  const std::string parent(messagePath.view().substr(0, cut == std::string_view::npos ? 0 : cut));
  TellTwins(c, label, messagePath, !c->parentsTold.insert(parent).second);
  const Text<255> controlName = Join(messagePath, c->controlFileName);
  if (FindFirst(controlName, kAttrArchive, &found) != kDosOk) {
    std::string why = WhyNotThere(controlName);
    if (!(FileAttributes(messagePath) & kAttrDirectory)) {
      why = HostOf(messagePath) + " is a file, not a folder";
    } else {
      const char* other =
          c->controlFileName == "\\MESSAGE.CTL" ? "\\GTMESSAG.CTL" : "\\MESSAGE.CTL";
      if (FindFirst(Join(messagePath, other), kAttrArchive, &found) == kDosOk)
        why += std::string("; the folder holds ") + (other + 1) +
               (other[1] == 'G' ? ": is the board GT14?" : ": is the board GT15 or GT16?");
    }
    SayArea(c, Level::kProblem,
            label + ": no control file: " + why + "; the run stops with " +
                Quoted("SYSOP:  File NOT found:  " + controlName.str()));
    return;
  }
  TellTwins(c, label, controlName, true);
  RecordFile control;
  if (int err = RecordOpenRead(&control, controlName, kControlRecordSize)) {
    SayArea(c, Level::kProblem,
            label + ": the control file cannot be read: " + WhyUnreadable(controlName, c->user) +
                "; the run stops with " + RuntimeError(err, "ReadHighMessage"));
    return;
  }
  unsigned char record[kControlRecordSize];
  int32_t records = 0;
  int err = RecordRead(&control, record);
  if (!err) err = RecordCount(&control, &records);
  (void)RecordClose(&control);
  if (err == kDosReadPastEnd) {
    SayArea(c, Level::kProblem,
            label + ": the control file " + WithHost(controlName) +
                " is shorter than one record of 128 bytes; the run stops with " +
                RuntimeError(err, "ReadHighMessage"));
    return;
  }
  if (err) {
    SayArea(c, Level::kProblem,
            label + ": reading the control file fails; the run stops with " +
                RuntimeError(err, "ReadHighMessage"));
    return;
  }
  const int16_t high = HighMessageOf(record, records);

  const Text<255> pattern = MarkerPattern(messagePath);
  if (c->afterMail) {
    ++c->markersLookedFor;
    if (FindFirst(pattern, kAttrAnyFile, &found) != kDosOk) c->unmarked.push_back(label);
    return;
  }
  std::vector<MatchedEntry> markers;
  (void)MatchAll(pattern, &markers);
  for (const MatchedEntry& m : markers) {
    if (!(m.attributes & (kAttrDirectory | kAttrReadOnly))) continue;
    SayArea(c, Level::kProblem,
            label + ": the old marker " + m.name + " is " +
                (m.attributes & kAttrDirectory ? "a folder" : "read-only") +
                " and cannot be erased; the run stops with " + RuntimeError(5, "MarkArea"));
    return;
  }
  const Text<255> markerName = MarkerName(messagePath, high);
  // The new marker's own entry costs the fewest questions to the host: usually it is not there.
  EntryFacts facts;
  if (InspectEntry(markerName, &facts) == kDosOk && !facts.folderWritable) {
    SayArea(
        c, Level::kProblem,
        label + ": " + c->user + " may not write in the folder " + facts.folder +
            "; the run stops with " +
            (markers.empty() ? Quoted("File error:  " + markerName.str()) + " (logged in tabul.err)"
                             : RuntimeError(5, "MarkArea")));
  }
}

// The next line of `file` into *line: false at its end or when reading fails (*err set), so
// a loop reads as the run reads, stopping where the run would stop.
bool NextLine(TextFile* file, Text<255>* line, int* err) {
  bool eof = true;
  if ((*err = TextEof(file, &eof)) || eof) return false;
  return (*err = TextReadLine(file, line)) == kDosOk;
}

struct RoutingArea {
  Text<80> line;  // as read, since parsing replaces it
  AreaRecord record;
};

// Reads the section as LoadAreaList does and cuts the entries as ParseAreaEntries does.
// Returns false when the run would stop while loading.
bool LoadAreas(Check* c, std::vector<RoutingArea>* areas) {
  const Text<255> name = Join(c->gtPath, c->params[3]);
  const std::string label = "routing file: " + WithHost(name);
  TextFile file;
  if (c->params[3].empty()) {
    Say(c, Level::kProblem,
        "no routing file is named; the run stops with " +
            Quoted("SYSOP:  File NOT found:  " + name.str()));
    return false;
  }
  if (!OpenHomeFile(c, "routing file " + name.str(), name, true, &file)) return false;
  bool section = false, ended = false;
  long total = 0;
  std::string nearHeading;
  int err = kDosOk;
  for (Text<255> line; NextLine(&file, &line, &err);) {
    const Text<255> upper = UpperCased(line);
    if (!section) {
      section = upper == "MESSAGE DISTRIBUTION";
      if (!section && nearHeading.empty() &&
          upper.view().find("MESSAGE DISTRIBUTION") != std::string_view::npos)
        nearHeading = line.str();
      continue;
    }
    Text<80> areaLine(line.view().substr(0, 80));
    if (UpperCased(areaLine) == "END") {
      ended = true;
      break;
    }
    ++total;
    if (total <= kAreaCapacity) areas->push_back(RoutingArea{areaLine, AreaRecord{}});
  }
  (void)TextClose(&file);
  if (err) {
    Say(c, Level::kProblem,
        "reading the routing file " + name.str() + " fails; the run stops with " +
            RuntimeError(err, "LoadAreaList"));
    return false;
  }
  Say(c, Level::kOk, label);
  if (!section) {
    Say(c, Level::kWarning,
        "the routing file has no line " + Quoted("MESSAGE DISTRIBUTION") +
            (nearHeading.empty() ? ""
                                 : " (the line " + Quoted(nearHeading) +
                                       " comes close: the heading stands alone on its line)") +
            "; the run has no echomail areas and " + (c->afterMail ? "reports" : "marks") +
            " the netmail area alone");
    return true;
  }
  if (total == 0) {
    Say(c, Level::kWarning,
        "the MESSAGE DISTRIBUTION section lists no areas; the run " +
            std::string(c->afterMail ? "reports" : "marks") + " the netmail area alone");
    return true;
  }
  Say(c, total > kAreaCapacity ? Level::kProblem : Level::kOk,
      "MESSAGE DISTRIBUTION section: " + NumberText(total) + " area" + (total == 1 ? "" : "s") +
          (ended ? "" : " (no END line: the section runs to the end of the file)") +
          "; the memory holds up to " + NumberText(kAreaCapacity) +
          (total > kAreaCapacity
               ? ", so the run stops with " + RuntimeError(kDosOutOfMemory, "LoadAreaList")
               : ""));
  // The run's own cutting, on a list of our own.
  AreaRecord sentinel{};
  AreaRecord* last = &sentinel;
  for (RoutingArea& a : *areas) {
    a.record.line = a.line;
    last->next = &a.record;
    last = &a.record;
  }
  last->next = nullptr;
  ParseAreaEntries(AreaList{&sentinel, 0});
  return total <= kAreaCapacity;
}

void CheckAreas(Check* c, const std::vector<RoutingArea>& areas) {
  int index = 0;
  for (const RoutingArea& a : areas) {
    ++index;
    const Text<255> path(a.record.path);
    UseDrive(c, path, Use::kArea);
    std::string label = "area " + NumberText(index);
    if (!a.record.description.empty()) label += " " + Quoted(a.record.description);
    label += " (" + (path.empty() ? "line " + Quoted(a.line) : path.str()) + ")";
    CheckArea(c, label, path);
  }
}

void CheckNetmail(Check* c) {
  const Text<255> name = Join(c->gtPath, "gtmdir.bbs");
  TextFile file;
  if (!OpenHomeFile(c, "gtmdir.bbs " + name.str(), name, false, &file)) return;
  Say(c, Level::kOk, "gtmdir.bbs: " + WithHost(name));
  // The netmail line as FindNetmailPath takes it: the first one.
  NetmailArea netmail;
  int err = kDosOk;
  for (Text<255> line; NextLine(&file, &line, &err);) {
    if (TakeNetmailLine(line, &netmail)) break;
  }
  const Text<255>& directory = netmail.path;
  const Text<255>& display = netmail.name;
  (void)TextClose(&file);
  if (err) {
    Say(c, Level::kProblem,
        "reading gtmdir.bbs fails; the run stops with " + RuntimeError(err, "FindNetmailPath"));
    return;
  }
  if (!c->wordsValid) return;
  Text<255> messagePath = directory;
  if (c->beforeMail) messagePath = Text<128>(directory);
  if (messagePath.empty()) {
    if (c->afterMail)
      Say(c, Level::kWarning,
          "gtmdir.bbs has no netmail line (one whose third character is \"~\"), or it names no "
          "folder; the report leaves the netmail area out");
    else
      Say(c, Level::kProblem,
          "gtmdir.bbs has no netmail line (one whose third character is \"~\"), or it names no "
          "folder; the run marks every area and then stops with " +
              Quoted("Invalid message path:  "));
    return;
  }
  UseDrive(c, messagePath, Use::kNetmail);
  c->netmailChecked = true;
  Say(c, Level::kOk, "netmail area: " + messagePath.str() + ", shown as " + Quoted(display));
  CheckArea(c, "the netmail area " + Quoted(display) + " (" + messagePath.str() + ")", messagePath);
}

void CheckBulletins(Check* c) {
  const BulletinNames names = NameBulletins(c->params[4]);
  const std::string given = c->params[4].str();
  const std::size_t dot = given.find('.');
  const std::size_t lastSeparator = given.find_last_of("\\/");
  if (given != c->bulletinAsTyped)
    Say(c, Level::kNote,
        "the bulletin name " + c->bulletinAsTyped + " is upper-cased, as on DOS: " + given);
  if (given.empty()) {
    Say(c, Level::kNote, "no bulletin is named: the bulletins are TaBuL and TaBuL.CBS");
  } else if (dot == 0) {
    Say(c, Level::kWarning,
        "the bulletin name " + given + " begins with \".\": the bulletins are TaBuL and TaBuL.CBS");
  } else if (dot != std::string::npos && lastSeparator != std::string::npos &&
             dot < lastSeparator) {
    Say(c, Level::kWarning,
        "the bulletin name " + given +
            " is cut at its first \".\", which falls in a folder name: " + "the bulletins are " +
            names.plain.str() + " and " + names.colour.str());
  } else if (dot != std::string::npos) {
    Say(c, Level::kNote,
        "the bulletin name " + given + " is cut at its first \".\": " + names.plain.str());
  }
  UseDrive(c, names.plain, Use::kBulletins);
  for (const Text<255>* name : {&names.plain, &names.colour}) {
    bool willCreate = false;
    int code = kDosOk;
    std::string why = WhyNotWritable(*name, c->user, &willCreate, &code);
    if (why.empty()) {
      TellTwins(c, "bulletin " + name->str(), *name, false);
      Say(c, Level::kOk,
          "bulletin: " + WithHost(*name) + (willCreate ? ", new; " : ", there; ") + c->user +
              (willCreate ? " may create it" : " may replace it"));
    } else {
      Say(c, Level::kProblem,
          "bulletin " + name->str() + ": " + why + "; the run stops with " +
              RuntimeError(code, "BeginBulletins"));
    }
  }
}

void CheckErrorLog(Check* c) {
  const Text<255> name = Join(c->gtPath, "tabul.err");
  bool willCreate = false;
  int code = kDosOk;
  std::string why = WhyNotWritable(name, c->user, &willCreate, &code);
  if (why.empty())
    Say(c, Level::kOk,
        "error log: " + WithHost(name) + (willCreate ? ", not there yet; " : ", there; ") +
            c->user + (willCreate ? " may create it" : " may add to it"));
  else
    Say(c, Level::kWarning,
        "error log " + name.str() + ": " + why +
            "; a stop that logs would end with no message on the screen");
}

// The history AFTERMAIL appends to: one that cannot be written costs the night's record, not
// the bulletins, so it is a warning.
void CheckHistory(Check* c) {
  const std::string name = EnvironmentGet(kHistoryVariable);
  if (name.empty()) return;
  bool willCreate = false;
  int code = kDosOk;
  const std::string why = WhyNotWritable(name, c->user, &willCreate, &code);
  if (!why.empty()) {
    Say(c, Level::kWarning,
        "history " + name + ": " + why +
            "; the run puts its bulletins in place, then ends with exit code 1 and " +
            Quoted("File error:  " + Text<255>(name).str()) + " (logged in tabul.err)");
    return;
  }
  if (willCreate) {
    Say(c, Level::kOk,
        "history: " + WithHost(name) + ", not there yet; " + c->user + " may create it");
    return;
  }
  TrafficSummary survey;
  if (SurveyHistory(name, &survey) != kDosOk) {
    Say(c, Level::kWarning,
        "history " + name + ": " + WhyUnreadable(name, c->user) +
            "; the run cannot add to it and ends with exit code 1 after its bulletins");
    return;
  }
  Say(c, Level::kOk,
      "history: " + WithHost(name) + ", there; " + c->user + " may add to it; " +
          (survey.records == 0
               ? std::string("no records yet")
               : NumberText(survey.records) + (survey.records == 1 ? " record" : " records") +
                     " from " + DayText(survey.firstRecordDay) + " to " +
                     DayText(survey.lastRecordDay)));
  for (const SkippedLine& line : survey.skipped)
    Say(c, Level::kNote,
        "history line " + NumberText(line.line) + " cannot be read (" + line.why +
            "); tabul --history skips it");
  if (survey.skippedCount > static_cast<int64_t>(survey.skipped.size()))
    Say(c, Level::kNote,
        NumberText(survey.skippedCount) + " lines of the history cannot be read in all");
}

void CheckUnmarked(Check* c) {
  if (c->unmarked.empty()) return;
  if (static_cast<int>(c->unmarked.size()) == c->markersLookedFor) {
    Say(c, Level::kWarning,
        "no area has a marker (*.HMN): AFTERMAIL before any BEFOREMAIL writes an empty report; "
        "run BEFOREMAIL before the import");
    return;
  }
  for (const std::string& label : c->unmarked)
    SayArea(c, Level::kWarning,
            label +
                ": no marker (*.HMN), so the report leaves the area out (new since the last "
                "BEFOREMAIL run?)");
}

std::string UseText(const DriveUse& use) {
  std::vector<std::string> what;
  if (use.gtHome) what.push_back("GTPATH");
  if (use.areas) what.push_back(NumberText(use.areas) + (use.areas == 1 ? " area" : " areas"));
  if (use.netmail) what.push_back("the netmail area");
  if (use.bulletins) what.push_back("the bulletins");
  return Listed(what);
}

void CheckDrives(Check* c) {
  std::map<char, std::string> lowerCase;  // ignored variables, by the drive they were meant for
  std::set<char> set;
  for (const EnvironmentEntry& e : EnvironmentStartingWith("TABUL_DRIVE_")) {
    std::string_view rest = std::string_view(e.name).substr(12);
    const bool prefixExact = e.name.compare(0, 12, "TABUL_DRIVE_") == 0;
    if (prefixExact && rest.size() == 1 && rest[0] >= 'A' && rest[0] <= 'Z') {
      set.insert(rest[0]);
    } else if (rest.size() == 1 && DriveOf(std::string(rest) + ":")) {
      lowerCase[DriveOf(std::string(rest) + ":")] = e.name;
    } else {
      Say(c, &c->drives, Level::kNote, e.name + " is not a drive variable and is ignored");
    }
  }
  std::set<char> letters = set;
  for (const auto& [letter, use] : c->driveUses) letters.insert(letter);
  for (char letter : letters) {
    const std::string variable = std::string("TABUL_DRIVE_") + letter;
    const std::string value = EnvironmentGet(variable);
    const auto usedAt = c->driveUses.find(letter);
    const bool used = usedAt != c->driveUses.end();
    const std::string drive = std::string("drive ") + letter + ":";
    const std::string usedBy = used ? ", used by " + UseText(usedAt->second) : "";
    std::string lower;
    if (lowerCase.count(letter))
      lower = "; " + lowerCase[letter] + " is set, but is ignored: the letter must be upper case";
    if (value.empty()) {
      Say(c, &c->drives, used ? Level::kProblem : Level::kNote,
          drive + " is not mapped" + usedBy + ": " + variable +
              (set.count(letter) ? " is empty" : " is not set") + lower +
              "; nothing on the drive is found");
      continue;
    }
    const HostFolderFacts facts = InspectHostFolder(value);
    std::string why;
    if (!facts.exists)
      why = "there is no such folder";
    else if (!facts.folder)
      why = "that is not a folder";
    else if (!facts.searchable)
      why = c->user + " may not look into it";
    const std::string head = drive + " is " + value + " (" + variable + ")" + usedBy;
    if (!why.empty())
      Say(c, &c->drives, used ? Level::kProblem : Level::kNote,
          head + ", but " + why + "; nothing on the drive is found");
    else
      Say(c, &c->drives, used ? Level::kOk : Level::kNote,
          head + (used ? "" : ", not used by this command line"));
    if (!lower.empty()) Say(c, &c->drives, Level::kNote, lower.substr(2));
  }
  for (const auto& [letter, name] : lowerCase)
    if (!letters.count(letter))
      Say(c, &c->drives, Level::kNote,
          name + " is ignored: a drive variable ends in an upper-case letter");
}

// A drive variable that names the GT home itself rather than the drive is a common slip.
std::string NamedOneLevelDown(const Text<255>& gtPath) {
  const char letter = DriveOf(gtPath);
  std::string found;
  if (!letter || FindFirst(std::string(1, letter) + ":\\GT.CNF", kAttrAnyFile, &found) != kDosOk)
    return "";
  return std::string(" (the folder of drive ") + letter +
         ": holds GT.CNF itself: should TABUL_DRIVE_" + letter + " name the folder above it?)";
}

}  // namespace

CheckReport CheckRun(const std::vector<std::string>& words, std::string_view programPath) {
  Check c;
  c.user = "user " + RunningUserName();
  CheckWords(&c, words, programPath);

  const std::string gtEnvironment = EnvironmentGet("GTPATH");
  if (gtEnvironment.empty()) {
    Say(&c, Level::kProblem,
        "GTPATH is not set; the run stops with " +
            Quoted("Please set the GTPATH before running " + std::string(kProgramTitle)) +
            ", and nothing in the GT home can be checked");
  } else {
    c.gtPath.Assign(gtEnvironment);
    if (c.gtPath.At(c.gtPath.size()) != '\\') c.gtPath.Append('\\');
    UseDrive(&c, c.gtPath, Use::kGtHome);
    const Text<255> config = Join(c.gtPath, "GT.CNF");
    EntryFacts home;
    if (InspectEntry(config, &home) == kDosPathNotFound) {
      Say(&c, Level::kProblem,
          "GTPATH " + gtEnvironment + " leads to no folder: " + WhyNotThere(config) +
              NamedOneLevelDown(c.gtPath) + "; the run stops with " +
              Quoted("SYSOP:  File NOT found:  " + config.str()) +
              ", and nothing in the GT home can be checked");
    } else {
      c.gtHomeFound = true;
      Say(&c, Level::kOk,
          "GTPATH " + gtEnvironment + ": the GT home folder is " +
              (home.folder.empty() ? "the current folder" : home.folder));
      TellTwins(&c, "GTPATH", c.gtPath.view().substr(0, c.gtPath.size() - 1), false);
      TextFile file;
      if (OpenHomeFile(&c, "GT.CNF " + config.str(), config, true, &file)) {
        (void)TextClose(&file);
        Say(&c, Level::kOk, "GT.CNF: " + WithHost(config));
      }
      std::vector<RoutingArea> areas;
      if (c.wordsValid && LoadAreas(&c, &areas)) CheckAreas(&c, areas);
      CheckNetmail(&c);
      if (c.areasChecked > 0 && c.areaLinesShown == 0) {
        const int echomail = c.areasChecked - (c.netmailChecked ? 1 : 0);
        std::string what = NumberText(echomail) + (echomail == 1 ? " area" : " areas");
        if (c.netmailChecked) what = echomail ? what + " and the netmail area" : "the netmail area";
        Say(&c, Level::kOk,
            what +
                (c.areasChecked == 1 ? ": folder and control file in place"
                                     : ": folders and control files in place") +
                (c.beforeMail ? "; " + c.user + " may write the markers" : ""));
      }
      if (c.afterMail) CheckUnmarked(&c);
    }
  }
  if (c.areaLinesHidden > 0)
    Say(&c, Level::kNote,
        NumberText(c.areaLinesHidden) + " more findings about single areas are not shown");
  if (c.afterMail) CheckBulletins(&c);
  if (c.gtHomeFound) CheckErrorLog(&c);
  if (c.afterMail) CheckHistory(&c);
  CheckDrives(&c);

  CheckReport report = c.report;
  report.text += c.drives + c.body;
  const int p = report.problems, w = report.warnings;
  report.text += NumberText(p) + (p == 1 ? " problem, " : " problems, ") + NumberText(w) +
                 (w == 1 ? " warning: " : " warnings: ");
  if (p > 0)
    report.text += "the run would stop.\n";
  else if (w > 0)
    report.text += "the run would complete, but see the warnings.\n";
  else
    report.text += std::string("the run would complete and ") + (c.beforeMail ? "mark" : "report") +
                   " every area.\n";
  return report;
}

int CheckExitCode(const CheckReport& report) {
  if (report.problems > 0) return 1;
  return report.warnings > 0 ? 2 : 0;
}
