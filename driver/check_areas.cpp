// --check on the areas: the routing file's section, each area's folder, control file and
// markers, and the netmail area of gtmdir.bbs.
#include <cstdint>
#include <string>
#include <vector>

#include "areas/area_list.h"
#include "areas/area_parse.h"
#include "driver/check_findings.h"
#include "driver/check_reasons.h"
#include "msgbase/area_plan.h"
#include "msgbase/control_file.h"
#include "msgbase/marker.h"
#include "msgbase/netmail.h"

namespace check {

namespace {

// The routing file's section as the check reads it: the areas the run would hold, each with
// its line as read (parsing replaces it), and what the scan met.
struct Section {
  // A section that is found but not ended ran to the end of the file, which SaySection mentions
  // without counting it as a finding against the run.
  bool found = false, ended = false;
  long total = 0;           // areas listed, the ones beyond the memory's room included
  std::string nearHeading;  // the first line before the heading that holds its words
  int error = 0;            // the failed read's
  std::vector<AreaRecord> records;
  std::vector<Text<kAreaLineLength>> lines;
};

// Feeds the file through NextSectionLine, with `scan` carrying the state from one line to the
// next. The loop has no other way out than the three returns: the END line, the end of the file,
// or a failed read.
void ScanSection(TextFile* file, Section* s) {
  SectionScan scan;
  for (;;) {
    const SectionLine line = NextSectionLine(file, &scan);
    switch (line.kind) {
      case SectionLineKind::kOutside:
        // Upper-casing the line first lets a heading in the wrong case, or one with other words
        // beside it, count as near. Only the first such line is kept, and it is shown only if the
        // real heading never turns up.
        if (s->nearHeading.empty() &&
            UpperCased(line.text).view().find(kSectionHeading) != std::string_view::npos)
          s->nearHeading = line.text.str();
        continue;
      case SectionLineKind::kHeading:
        s->found = true;
        continue;
      case SectionLineKind::kArea:
        ++s->total;
        // Counting goes on where storing stops, so `total` can tell how far the section exceeds
        // the capacity while `lines` never holds more than kAreaCapacity entries.
        if (s->total <= kAreaCapacity) s->lines.push_back(line.text);
        continue;
      case SectionLineKind::kEnd:
        s->ended = true;
        return;
      case SectionLineKind::kFileEnd:
        return;
      case SectionLineKind::kFailed:
        // What was gathered before the failure stays in `s`, so a caller has to look at `error`
        // before it believes the counts.
        s->error = line.error;
        return;
    }
  }
}

// The run's own cutting, on a list of the check's own.
void ParseSection(Section* s) {
  // The records get their full number before the loop because AppendArea is handed their
  // addresses; a vector that grew while the list was being linked could move them.
  s->records.resize(s->lines.size());
  AreaRecord sentinel{};
  // The list starts at a dummy record, so the first area is appended like every other one. The
  // dummy lives only as long as this call; afterwards the records are reached by index.
  AreaRecord* last = &sentinel;
  for (std::size_t i = 0; i < s->lines.size(); ++i) {
    // The raw line goes in as the description and the parsing replaces it. `lines` keeps the same
    // text at the same index, which CheckRoutingAreas needs for an area without a path.
    s->records[i].description = s->lines[i];
    AppendArea(&last, &s->records[i]);
  }
  ParseAreaEntries(AreaList{&sentinel, 0});
}

// The verb for the report's sentences about the run; when `afterMail` is not set it is "marks".
std::string Marks(const Check* c) {
  return c->afterMail ? "reports" : "marks";
}

// What the scan tells of the section. False when the run would stop while loading.
bool SaySection(Check* c, const Section& s) {
  // A missing heading does not stop the run, hence a warning and true. The records then stay empty
  // and CheckRoutingAreas has nothing to go through.
  if (!s.found) {
    Say(c, Level::kWarning,
        "the routing file has no line " + Quoted(kSectionHeading) +
            (s.nearHeading.empty() ? ""
                                   : " (the line " + Quoted(s.nearHeading) +
                                         " comes close: the heading stands alone on its line)") +
            "; the run has no echomail areas and " + Marks(c) + " the netmail area alone");
    return true;
  }
  if (s.total == 0) {
    Say(c, Level::kWarning,
        std::string("the ") + kSectionHeading + " section lists no areas; the run " + Marks(c) +
            " the netmail area alone");
    return true;
  }
  // Exactly kAreaCapacity areas still fit; one more makes this a problem, and the false returned
  // below keeps any single area from being checked, as the run would not get that far.
  const bool fits = s.total <= kAreaCapacity;
  Say(c, fits ? Level::kOk : Level::kProblem,
      std::string(kSectionHeading) + " section: " + NumberText(s.total) + " area" +
          (s.total == 1 ? "" : "s") +
          (s.ended ? "" : " (no END line: the section runs to the end of the file)") +
          "; the memory holds up to " + NumberText(kAreaCapacity) +
          (fits ? "" : ", so the run stops with " + StopText(AreaListFullStop())));
  return fits;
}

// Reads the section as LoadAreaList does and cuts the entries as ParseAreaEntries does.
// False when the run would stop while loading.
bool LoadSection(Check* c, Section* s) {
  // The order follows the run's loading: the name, the opening, the reading, then the section's
  // size. The first step that would stop the run says its finding and ends the check of the
  // section.
  const DosText name = Join(c->gtPath, c->words.routingName);
  TextFile file;
  // Tested before the open, so that the report can say that no name was given instead of
  // explaining why a file is not there.
  if (c->words.routingName.empty()) {
    Say(c, Level::kProblem,
        "no routing file is named; the run stops with " + MissingFileStop(name));
    return false;
  }
  // OpenHomeFile has already said why when it returns false, so nothing is added here.
  if (!OpenHomeFile(c, "routing file " + name.str(), name, true, &file)) return false;
  ScanSection(&file, s);
  (void)TextClose(&file);  // a file only read: its close tells nothing of the section
  // This has to come before SaySection: after a read that broke off, a missing heading or a low
  // count would only reflect the part that was read.
  if (s->error) {
    Say(c, Level::kProblem,
        "reading the routing file " + name.str() + " fails; the run stops with " +
            StopText(RuntimeErrorAt(s->error, kLoadAreaList)));
    return false;
  }
  Say(c, Level::kOk, "routing file: " + WithHost(name));
  if (!SaySection(c, *s)) return false;
  // Reached only when the listed areas fit, so `lines` is complete here and record i belongs to
  // line i of the section.
  ParseSection(s);
  return true;
}

// The area's control file as the plan read it: false, with the finding said, when the run
// would stop there.
bool SayControlFile(Check* c, const std::string& label, const DosText& messagePath,
                    const ControlReading& reading) {
  // Worked out once for all the branches below; it goes unused when the control file turns out to
  // be readable.
  const std::string stop = StopText(ControlStop(reading, messagePath, c->words.controlFileName));
  // An empty path is told apart from a folder that is not found, because there is no place on the
  // disk that WhyNotThere could explain.
  if (reading.fault == ControlFault::kNoFolder) {
    if (messagePath.empty())
      SayArea(c, Level::kProblem,
              label + ": the routing line gives no folder; the run stops with " +
                  Quoted(kInvalidMessagePath));
    else
      SayArea(c, Level::kProblem,
              label + ": the folder is not found: " + WhyNotThere(messagePath) +
                  "; the run stops with " + stop);
    return false;
  }
  // The folders above an area are mostly shared: the way there is looked into once.
  const std::size_t cut = messagePath.view().find_last_of("\\/");
  // For C:\GT\MSG1 the parent is C:\GT; a path without a separator has the empty parent.
  const std::string parent(messagePath.view().substr(0, cut == std::string_view::npos ? 0 : cut));
  // insert().second is true for a parent not met before, so its first area has the whole way
  // looked into and later areas under it only their own last part.
  TellCaseVariants(c, label, messagePath, !c->parentsTold.insert(parent).second);
  const DosText controlName = Join(messagePath, c->words.controlFileName);
  if (reading.fault == ControlFault::kNoFile) {
    std::string why;
    if (reading.folderIsFile) {
      why = HostOf(messagePath) + " is a file, not a folder";
    } else {
      why = WhyNotThere(controlName);
      // A folder with the other board kind's control file suggests that the command line names the
      // wrong kind, so that kind's hint is added. The + 1 leaves the first character of the file
      // name out of the text.
      const BoardKind& other = OtherBoardKind(c->words.controlFileName);
      if (HoldsControlFile(messagePath, other.controlFileName))
        why += std::string("; the folder holds ") + (other.controlFileName + 1) + ": " + other.hint;
    }
    SayArea(c, Level::kProblem,
            label + ": no control file: " + why + "; the run stops with " + stop);
    return false;
  }
  // The folders on the way were looked into above, so only the file's own name is left.
  TellCaseVariants(c, label, controlName, true);
  // kNoFolder and kNoFile have returned by now. Each fault named here ends the run at this area;
  // the default is a control file that was read.
  switch (reading.fault) {
    case ControlFault::kNotOpened:
      SayArea(c, Level::kProblem,
              label + ": the control file cannot be read: " + WhyUnreadable(controlName, c->user) +
                  "; the run stops with " + stop);
      return false;
    case ControlFault::kShort:
      SayArea(c, Level::kProblem,
              label + ": the control file " + WithHost(controlName) +
                  " is shorter than one record of " + NumberText(kControlRecordSize) +
                  " bytes; the run stops with " + stop);
      return false;
    case ControlFault::kUnread:
      SayArea(c, Level::kProblem,
              label + ": reading the control file fails; the run stops with " + stop);
      return false;
    default:
      return true;
  }
}

// The markers BEFOREMAIL erases and the one it makes for `high`, as the plan found them.
void SayMarking(Check* c, const std::string& label, const DosText& messagePath,
                const MarkerPlan& plan, int16_t high) {
  // Built from the same plan as the finding, so the stop quoted and the reason given for it belong
  // together.
  const RunStop stop = MarkerStop(plan, messagePath, high);
  switch (plan.fault) {
    case MarkerFault::kOldMarkerStays: {
      // `stays` is the index in `old` of the marker that blocks the run, and has a meaning only
      // with this fault. A folder is named as such even if it is read-only too; a marker that is
      // neither is reported as gone.
      const OldMarker& stays = plan.old[plan.stays];
      SayArea(c, Level::kProblem,
              label + ": the old marker " + stays.name + " " +
                  (stays.look.folder     ? "is a folder"
                   : stays.look.readOnly ? "is read-only"
                                         : "is gone") +
                  " and cannot be erased; the run stops with " + StopText(stop));
      return;
    }
    case MarkerFault::kNameTooLong:
      SayArea(c, Level::kProblem,
              label + ": the new marker's name passes 255 characters; the run stops with " +
                  StopText(stop));
      return;
    // Neither value is a finding by itself: whether the folder takes a new marker is decided by
    // `folderRefuses` below.
    case MarkerFault::kNone:
    case MarkerFault::kFolderLocked:
      break;
  }
  if (!plan.folderRefuses) return;
  SayArea(c, Level::kProblem,
          label + ": " + c->user + " may not write in the folder " + plan.folder +
              "; the run stops with " + StopText(RefusedMarkerStop(plan, messagePath, high)));
}

}  // namespace

// The control file comes first because the marker step needs the high message number read from it.
// After that BEFOREMAIL is judged by whether it can replace the markers, and AFTERMAIL by whether
// it finds one.
void CheckArea(Check* c, const std::string& label, const DosText& messagePath) {
  // Counted before anything can fail, so this holds the areas looked at, not the areas in order.
  ++c->areasChecked;
  const RunMode mode = c->beforeMail ? RunMode::kBeforeMail : RunMode::kAfterMail;
  const AreaPlan plan = PlanArea(messagePath, c->words.controlFileName, mode, true);
  if (!SayControlFile(c, label, messagePath, plan.control)) return;
  if (c->beforeMail) {
    SayMarking(c, label, messagePath, plan.markers, plan.control.high);
    return;
  }
  // Only areas whose control file was read get here, which gives CheckUnmarked a fair total. With
  // 5 areas, one of them lacking its control file and the other 4 without a marker, it compares 4
  // with 4 and reports that no area has one.
  ++c->markersLookedFor;
  if (!plan.previousHigh) c->unmarked.push_back(label);
}

void CheckRoutingAreas(Check* c) {
  Section section;
  if (!LoadSection(c, &section)) return;
  for (std::size_t i = 0; i < section.records.size(); ++i) {
    const AreaRecord& area = section.records[i];
    const DosText path(area.path);
    // Noted before the area is checked, so a drive counts as used even when its areas fail, which
    // is when the drive lines explain most.
    UseDrive(c, path, Use::kArea);
    std::string label = "area " + NumberText(static_cast<int64_t>(i + 1));
    if (!area.description.empty()) label += " " + Quoted(area.description);
    // A label reads like: area 3 "General" (C:\MSG\GEN). Where the parsing found no path, the
    // routing line itself stands in the brackets, so that the entry can be found in the file.
    label += " (" + (path.empty() ? "line " + Quoted(section.lines[i]) : path.str()) + ")";
    CheckArea(c, label, path);
  }
}

void CheckNetmail(Check* c) {
  const DosText name = Join(c->gtPath, kNetmailFileName);
  const std::string label = std::string(kNetmailFileName) + " " + name.str();
  NetmailArea netmail;
  const RunStop stop = FindNetmailPath(c->gtPath, &netmail);
  // A file error means that the file did not open, so SayUnopened explains it. Other stops come
  // from reading a file that did open and are told further down, after the line that says where it
  // is.
  if (stop.kind == StopKind::kFileError) {
    SayUnopened(c, label, name, stop);
    return;
  }
  TellCaseVariants(c, label, name, true);
  Say(c, Level::kOk, std::string(kNetmailFileName) + ": " + WithHost(name));
  if (stop.kind != StopKind::kNone) {
    Say(c, Level::kProblem,
        "reading " + std::string(kNetmailFileName) + " fails; the run stops with " +
            StopText(stop));
    return;
  }
  // The netmail folder depends on the run mode, so with words that are not valid the check ends at
  // the file itself.
  if (!c->wordsValid) return;
  const DosText messagePath =
      NetmailFolder(netmail, c->beforeMail ? RunMode::kBeforeMail : RunMode::kAfterMail);
  const std::string noLine =
      std::string(kNetmailFileName) +
      " has no netmail line (one whose third character is \"~\"), or it names no folder; ";
  // No netmail line and a line without a folder both end in an empty path. The outcome depends on
  // the mode: AFTERMAIL goes on without the area, a warning, while BEFOREMAIL stops after marking
  // the others, a problem.
  if (messagePath.empty()) {
    if (c->afterMail)
      Say(c, Level::kWarning, noLine + "the report leaves the netmail area out");
    else
      Say(c, Level::kProblem,
          noLine + "the run marks every area and then stops with " + Quoted(kInvalidMessagePath));
    return;
  }
  UseDrive(c, messagePath, Use::kNetmail);
  // Goes together with the CheckArea call below, which raises `areasChecked`: SayAreasInPlace
  // takes the netmail area off that total again.
  c->netmailChecked = true;
  Say(c, Level::kOk, "netmail area: " + messagePath.str() + ", shown as " + Quoted(netmail.name));
  CheckArea(c, "the netmail area " + Quoted(netmail.name) + " (" + messagePath.str() + ")",
            messagePath);
}

void SayAreasInPlace(Check* c) {
  // One shown area line is enough to drop the summary. Warnings about letter case count too, as
  // they also go through SayArea.
  if (c->areasChecked == 0 || c->areaLinesShown > 0) return;
  // With 13 areas checked, the netmail area among them, the line speaks of 12 areas and the
  // netmail area.
  const int echomail = c->areasChecked - (c->netmailChecked ? 1 : 0);
  std::string what = NumberText(echomail) + (echomail == 1 ? " area" : " areas");
  if (c->netmailChecked) what = echomail ? what + " and the netmail area" : "the netmail area";
  Say(c, Level::kOk,
      what +
          (c->areasChecked == 1 ? ": folder and control file in place"
                                : ": folders and control files in place") +
          (c->beforeMail ? "; " + c->user + " may write the markers" : ""));
}

void CheckUnmarked(Check* c) {
  if (c->unmarked.empty()) return;
  // When every area that could be judged lacks a marker, the cause is a BEFOREMAIL that never ran,
  // so one line replaces a list of all areas.
  if (static_cast<int>(c->unmarked.size()) == c->markersLookedFor) {
    Say(c, Level::kWarning,
        "no area has a marker (*.HMN): AFTERMAIL before any BEFOREMAIL writes an empty report; "
        "run BEFOREMAIL before the import");
    return;
  }
  // These go through SayArea, so a long list is cut at its limit while each area still counts as a
  // warning.
  for (const std::string& label : c->unmarked)
    SayArea(c, Level::kWarning,
            label +
                ": no marker (*.HMN), so the report leaves the area out (new since the last "
                "BEFOREMAIL run?)");
}

}  // namespace check
