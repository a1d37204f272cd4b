// Reading the history: blocks of the file, records cut out of them, each field checked.
#include "history/reader.h"

#include <cstring>

#include "history/history_file.h"
#include "history/record.h"
#include "platform/core/dos_error.h"
#include "platform/core/signals.h"

namespace {

constexpr std::size_t kBlock = 1 << 20;
// A record longer than this is no record: it is passed over rather than held.
constexpr std::size_t kLongestRecord = 16 << 20;

// Moves what is left to the front and reads on; false when nothing more came.
bool Refill(HistoryReader* r) {
  if (r->ended) return false;
  // A signal ends the reading as a failed read: the caller's stop then ends on it.
  if (SignalsPending()) {
    r->error = kDosReadPastEnd;
    r->ended = true;
    return false;
  }
  if (r->start > 0) {
    std::memmove(r->buffer.data(), r->buffer.data() + r->start, r->fill - r->start);
    r->fill -= r->start;
    r->start = 0;
  }
  if (r->fill == r->buffer.size()) r->buffer.resize(r->buffer.size() * 2);
  const std::size_t room = r->buffer.size() - r->fill;
  const int want =
      static_cast<int>(static_cast<int64_t>(room) < r->left ? static_cast<int64_t>(room) : r->left);
  int got = 0;
  if (want > 0) {
    if (HostRead(r->file, r->buffer.data() + r->fill, want, &got) != kDosOk) {
      r->error = kDosReadPastEnd;
      r->ended = true;
      return false;
    }
  }
  r->fill += static_cast<std::size_t>(got);
  r->left -= got;
  if (got == 0 || r->left <= 0) r->ended = true;
  return got > 0;
}

// Where the line that starts at `p` ends: its LF, or `n` when it runs on past the buffer. The
// history's own lines never hold a line end inside quotes (control bytes go out as glyphs), so
// a stray quote costs one line, never the rest of the file.
std::size_t LineEnd(const char* p, std::size_t n) {
  const void* lf = std::memchr(p, '\n', n);
  return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) : n;
}

bool Digits(const char* p, int count, int* value) {
  *value = 0;
  for (int i = 0; i < count; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    *value = *value * 10 + (p[i] - '0');
  }
  return true;
}

bool ParseTime(std::string_view t, int64_t* day) {
  if (t.size() != 16 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':') return false;
  int year, month, date, hour, minute;
  if (!Digits(&t[0], 4, &year) || !Digits(&t[5], 2, &month) || !Digits(&t[8], 2, &date) ||
      !Digits(&t[11], 2, &hour) || !Digits(&t[14], 2, &minute))
    return false;
  if (month < 1 || month > 12 || date < 1 || hour > 23 || minute > 59) return false;
  const int64_t d = DayNumber(year, month, date);
  // A day beyond its month's end would be another day's number.
  if (DayText(d).compare(0, 10, t.substr(0, 10)) != 0) return false;
  *day = d;
  return true;
}

// The largest magnitude a count may have: a 32-bit count, far from what 64-bit sums can hold.
constexpr int64_t kLargestCount = 4294967295;

bool ParseNumber(std::string_view s, int64_t* value, bool* outOfRange) {
  const std::size_t i0 = !s.empty() && s[0] == '-' ? 1 : 0;
  if (s.size() == i0) return false;
  int64_t v = 0;
  for (std::size_t i = i0; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    // Saturates: any digits past the bound only keep it out of range.
    if (v <= kLargestCount) v = v * 10 + (s[i] - '0');
  }
  if (v > kLargestCount) {
    *outOfRange = true;
    return false;
  }
  *value = i0 ? -v : v;
  return true;
}

// Splits an unquoted line at its commas; false unless it has exactly six fields.
bool SplitPlain(std::string_view line, std::string_view fields[6], int* count) {
  *count = 0;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = line.find(',', from);
    if (*count == 6) {
      ++*count;
      return false;
    }
    fields[(*count)++] =
        line.substr(from, comma == std::string_view::npos ? line.npos : comma - from);
    if (comma == std::string_view::npos) return *count == 6;
    from = comma + 1;
  }
}

// The RFC 4180 reading of a line with quotes: fields unquoted into `room`.
bool SplitQuoted(std::string_view line, std::string room[7], int* count, std::string* why) {
  *count = 0;
  std::size_t i = 0;
  for (;;) {
    if (*count == 7) return false;
    std::string& field = room[(*count)++];
    field.clear();
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) {
          *why = "a quoted field is not closed";
          return false;
        }
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      if (i < line.size() && line[i] != ',') {
        *why = "a quoted field is followed by more than a comma";
        return false;
      }
    } else {
      const std::size_t comma = line.find(',', i);
      field.assign(line.substr(i, comma == std::string_view::npos ? line.npos : comma - i));
      if (field.find('"') != std::string::npos) {
        *why = "a field holds a quote but is not quoted";
        return false;
      }
      i = comma == std::string_view::npos ? line.size() : comma;
    }
    if (i >= line.size()) return *count == 6;
    ++i;  // the comma
  }
}

HistoryRead Check(HistoryReader* r, std::string_view f[6], HistoryFields* out) {
  if (f[0] != r->lastTime) {
    int64_t day = 0;
    if (!ParseTime(f[0], &day)) {
      r->why = "its time is not of the form 2026-12-25T03:15";
      return HistoryRead::kUnreadable;
    }
    r->lastTime.assign(f[0]);
    r->lastDay = day;
  }
  out->day = r->lastDay;
  if (out->day > r->latestDay) {
    r->why = "it is dated " + std::string(f[0].substr(0, 10)) + ", after today";
    r->future = true;
    return HistoryRead::kUnreadable;
  }
  if (f[1].empty()) {
    r->why = "it names no area folder";
    return HistoryRead::kUnreadable;
  }
  static const char* const kNames[] = {"from", "to", "messages"};
  int64_t* numbers[] = {&out->from, &out->to, &out->messages};
  for (int k = 0; k < 3; ++k) {
    bool outOfRange = false;
    if (!ParseNumber(f[3 + k], numbers[k], &outOfRange)) {
      r->why = std::string("its ") + kNames[k] +
               (outOfRange ? " field is out of range (beyond 4294967295 either way)"
                           : " field is not a whole number");
      return HistoryRead::kUnreadable;
    }
  }
  out->time = f[0];
  out->path = f[1];
  out->area = f[2];
  return HistoryRead::kRecord;
}

}  // namespace

int HistoryOpen(std::string_view name, HistoryReader* reader) {
  *reader = HistoryReader{};
  if (int err = OpenHistoryToRead(name, &reader->file, &reader->left)) return err;
  reader->buffer.resize(kBlock);
  return kDosOk;
}

HistoryRead HistoryNext(HistoryReader* r, HistoryFields* fields) {
  r->future = false;
  for (;;) {
    const char* p = r->buffer.data() + r->start;
    const std::size_t n = r->fill - r->start;
    const std::size_t end = n == 0 ? 0 : LineEnd(p, n);
    if (end == n && !r->ended) {
      if (n >= kLongestRecord) {
        // Held no longer: the rest of it up to its line end is passed over.
        fields->line = r->nextLine;
        r->why = "it is longer than any record";
        while (!r->ended || r->start < r->fill) {
          const char* q = r->buffer.data() + r->start;
          const void* lf = std::memchr(q, '\n', r->fill - r->start);
          if (lf) {
            r->start += static_cast<std::size_t>(static_cast<const char*>(lf) - q) + 1;
            break;
          }
          r->start = r->fill;
          if (!Refill(r)) break;
        }
        ++r->nextLine;
        return HistoryRead::kUnreadable;
      }
      Refill(r);
      if (r->error) return HistoryRead::kFailed;
      continue;
    }
    if (n == 0) return r->error ? HistoryRead::kFailed : HistoryRead::kEnd;
    std::string_view line(p, end);
    r->start += end < n ? end + 1 : end;
    fields->line = r->nextLine;
    ++r->nextLine;
    if (fields->line == 1 && line.substr(0, 3) == kByteOrderMark) line.remove_prefix(3);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line == kHistoryHeader) continue;
    std::string_view f[6];
    int count = 0;
    if (line.find('"') == std::string_view::npos) {
      if (!SplitPlain(line, f, &count)) {
        r->why = "it has " + std::string(count > 6 ? "more" : "fewer") + " than 6 fields";
        return HistoryRead::kUnreadable;
      }
    } else {
      std::string room[7];
      r->why.clear();
      if (!SplitQuoted(line, room, &count, &r->why)) {
        if (r->why.empty())
          r->why = "it has " + std::string(count > 6 ? "more" : "fewer") + " than 6 fields";
        return HistoryRead::kUnreadable;
      }
      for (int k = 0; k < 3; ++k) r->quoted[k] = std::move(room[k]);
      for (int k = 0; k < 3; ++k) f[k] = r->quoted[k];
      for (int k = 3; k < 6; ++k) r->numbers[k - 3] = std::move(room[k]);
      for (int k = 3; k < 6; ++k) f[k] = r->numbers[k - 3];
    }
    return Check(r, f, fields);
  }
}

void HistoryClose(HistoryReader* reader) {
  if (reader->file != kNoHostFile) (void)HostClose(reader->file);  // only read
  reader->file = kNoHostFile;
}
