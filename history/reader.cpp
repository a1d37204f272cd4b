// Reading the history backwards: blocks of the file before what is read, lines cut from their
// end, each field checked by its column.
#include "history/reader.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "history/history_file.h"
#include "platform/core/dos_error.h"
#include "platform/core/signals.h"

namespace {

constexpr std::size_t kBlock = 256 << 10;
// A record longer than this is no record: it is passed over rather than held.
constexpr std::size_t kLongestRecord = 16 << 20;
// What a record usually takes at most, kept beside a block.
constexpr std::size_t kLineRoom = 64 << 10;

// Reads the bytes before the buffer in front of what is left of it: a block, or as much as
// the part kept already, so a long line costs reads in proportion to its length. False after a
// read that failed or a signal noted.
bool ReadBefore(HistoryReader* r) {
  // A signal ends the reading as a failed read: the caller's stop then ends on it.
  if (SignalsPending()) {
    r->error = kDosReadPastEnd;
    return false;
  }
  std::size_t want = r->tail > kBlock ? r->tail : kBlock;
  if (static_cast<int64_t>(want) > r->bufferAt) want = static_cast<std::size_t>(r->bufferAt);
  if (r->buffer.size() < r->tail + want) r->buffer.resize(r->tail + want);
  std::memmove(r->buffer.data() + want, r->buffer.data(), r->tail);
  int got = 0;
  if (ReadBlock(r->source, r->bufferAt - static_cast<int64_t>(want), r->buffer.data(),
                static_cast<int>(want), &got) != kDosOk ||
      got != static_cast<int>(want)) {
    r->error = kDosReadPastEnd;
    return false;
  }
  r->bufferAt -= static_cast<int64_t>(want);
  r->tail += want;
  return true;
}

// One pass back over a line from its end: where it starts (after the LF before it, npos when
// none is held), where its last commas are, how many it has, whether it holds a quote.
struct LineScan {
  std::size_t start = std::string::npos;
  std::size_t commas[kHistoryColumnCount - 1];  // the last one first; as many as count says
  int count = 0;
  bool quote = false;
};

// Notes the byte at `at`; true when it is the LF before the line.
bool Note(LineScan* s, const char* p, std::size_t at) {
  const char c = p[at];
  if (c == '\n') {
    s->start = at + 1;
    return true;
  }
  if (c == ',') {
    if (s->count < kHistoryColumnCount - 1) s->commas[s->count] = at;
    ++s->count;
  } else if (c == '"') {
    s->quote = true;
  }
  return false;
}

LineScan ScanLine(const char* p, std::size_t end) {
  LineScan s;
  std::size_t i = end;
#if defined(__SSE2__)
  // Sixteen bytes at a time: only the LFs, commas and quotes among them are looked at.
  const __m128i lf = _mm_set1_epi8('\n'), comma = _mm_set1_epi8(','), quote = _mm_set1_epi8('"');
  for (; i >= 16; i -= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 16));
    unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, comma)), _mm_cmpeq_epi8(v, quote))));
    while (hits != 0) {
      const int last = 31 - __builtin_clz(hits);
      if (Note(&s, p, i - 16 + static_cast<std::size_t>(last))) return s;
      hits &= ~(1u << last);
    }
  }
#endif
  for (; i > 0; --i)
    if (Note(&s, p, i - 1)) return s;
  return s;
}

// Where the line that ends at `end` starts: after the LF before it, npos when none is held.
// Sixteen bytes at a time where the host has SSE2: the check of the nights' order reads a year
// of lines this way and nothing else of them.
std::size_t LineStart(const char* p, std::size_t end) {
  std::size_t i = end;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  for (; i >= 16; i -= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 16));
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
    if (hits != 0) return i - 16 + static_cast<std::size_t>(31 - __builtin_clz(hits)) + 1;
  }
#endif
  for (; i > 0; --i)
    if (p[i - 1] == '\n') return i;
  return std::string::npos;
}

// Passes over the rest of a line too long to hold, back to the LF before it or the file's
// start; what is left of the buffer holds no LF. False after a read that failed.
bool PassOverLongLine(HistoryReader* r) {
  for (;;) {
    r->tail = 0;
    if (r->bufferAt == 0) return true;
    if (!ReadBefore(r)) return false;
    const std::size_t start = LineStart(r->buffer.data(), r->tail);
    if (start != std::string::npos) {
      r->tail = start;
      return true;
    }
  }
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

// The RFC 4180 reading of a line with quotes: fields unquoted into `room`.
bool SplitQuoted(std::string_view line, std::string room[], int* count, std::string* why) {
  *count = 0;
  std::size_t i = 0;
  for (;;) {
    if (*count == kHistoryColumnCount + 1) return false;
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
    if (i >= line.size()) return *count == kHistoryColumnCount;
    ++i;  // the comma
  }
}

// The fields checked column by column into the record.
HistoryRead Check(HistoryReader* r, const std::string_view f[], ReadRecord* out) {
  for (int k = 0; k < kHistoryColumnCount; ++k) {
    const HistoryColumn& column = kHistoryColumns[k];
    switch (column.kind) {
      case HistoryField::kTime:
        // Most records share their night's time: sixteen bytes compared as a whole.
        if (f[k].size() != 16 || r->lastTime.size() != 16 ||
            std::memcmp(f[k].data(), r->lastTime.data(), 16) != 0) {
          int64_t day = 0;
          if (!ParseTime(f[k], &day)) {
            r->why = "its time is not of the form 2026-12-25T03:15";
            return HistoryRead::kUnreadable;
          }
          r->lastTime.assign(f[k]);
          r->lastDay = day;
        }
        out->day = r->lastDay;
        if (out->day > r->latestDay) {
          r->why = "it is dated " + std::string(f[k].substr(0, 10)) + ", after today";
          r->future = true;
          return HistoryRead::kUnreadable;
        }
        break;
      case HistoryField::kFolder:
        if (f[k].empty()) {
          r->why = "it names no area folder";
          return HistoryRead::kUnreadable;
        }
        break;
      case HistoryField::kText:
        break;
      case HistoryField::kCount: {
        bool outOfRange = false;
        if (!ParseNumber(f[k], &(out->record.*column.count), &outOfRange)) {
          r->why = "its " + std::string(column.name) +
                   (outOfRange ? " field is out of range (beyond 4294967295 either way)"
                               : " field is not a whole number");
          return HistoryRead::kUnreadable;
        }
        break;
      }
    }
    if (column.text) out->record.*column.text = f[k];
  }
  return HistoryRead::kRecord;
}

std::string FieldCountWhy(int count) {
  return "it has " + std::string(count > kHistoryColumnCount ? "more" : "fewer") + " than " +
         std::to_string(kHistoryColumnCount) + " fields";
}

}  // namespace

int HistoryOpen(std::string_view name, HistoryReader* reader) {
  *reader = HistoryReader{};
  if (int err = OpenHistoryToRead(name, &reader->source)) return err;
  reader->bufferAt = reader->source.size;
  // Room for a block and the line cut at its start, so the buffer never doubles for one.
  reader->buffer.reserve(kBlock + kLineRoom);
  return kDosOk;
}

HistoryRead HistoryPrevious(HistoryReader* r, ReadRecord* read) {
  r->future = false;
  for (;;) {
    if (r->tail == 0 && r->bufferAt == 0) return HistoryRead::kEnd;
    if (r->tail == 0 && !ReadBefore(r)) return HistoryRead::kFailed;
    // Every line but perhaps the file's last ends in the LF at the end of what is left.
    std::size_t end = r->tail;
    if (r->buffer[end - 1] == '\n') --end;
    LineScan scan = ScanLine(r->buffer.data(), end);
    while (scan.start == std::string::npos && r->bufferAt > 0) {
      if (end >= kLongestRecord) {
        read->fromEnd = r->nextFromEnd++;
        r->tail = end;
        if (!PassOverLongLine(r)) return HistoryRead::kFailed;
        r->why = "it is longer than any record";
        return HistoryRead::kUnreadable;
      }
      const std::size_t before = r->tail;
      if (!ReadBefore(r)) return HistoryRead::kFailed;
      end += r->tail - before;
      scan = ScanLine(r->buffer.data(), end);
    }
    const std::size_t start = scan.start == std::string::npos ? 0 : scan.start;
    const char* const p = r->buffer.data();
    std::string_view line(p + start, end - start);
    const bool first = r->bufferAt == 0 && start == 0;
    r->tail = start;
    read->fromEnd = r->nextFromEnd++;
    if (line.size() > kLongestRecord) {
      r->why = "it is longer than any record";
      return HistoryRead::kUnreadable;
    }
    if (first && line.substr(0, 3) == kByteOrderMark) line.remove_prefix(3);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line == kHistoryHeader) continue;
    // The reader's own room: fields set afresh for each line, never cleared first.
    std::string_view* const f = r->fields;
    if (!scan.quote) {
      // The commas found on the way back cut the fields; none of them lies in a CR or BOM.
      if (scan.count != kHistoryColumnCount - 1) {
        r->why = FieldCountWhy(scan.count + 1);
        return HistoryRead::kUnreadable;
      }
      const char* from = line.data();
      for (int k = 0; k < kHistoryColumnCount; ++k) {
        const char* to = k == kHistoryColumnCount - 1
                             ? line.data() + line.size()
                             : p + scan.commas[kHistoryColumnCount - 2 - k];
        f[k] = std::string_view(from, static_cast<std::size_t>(to - from));
        from = to + 1;
      }
    } else {
      std::string room[kHistoryColumnCount + 1];
      int count = 0;
      r->why.clear();
      if (!SplitQuoted(line, room, &count, &r->why)) {
        if (r->why.empty()) r->why = FieldCountWhy(count);
        return HistoryRead::kUnreadable;
      }
      for (int k = 0; k < kHistoryColumnCount; ++k) {
        r->unquoted[k] = std::move(room[k]);
        f[k] = r->unquoted[k];
      }
    }
    return Check(r, f, read);
  }
}

HistoryRead HistoryPreviousDay(HistoryReader* r, int64_t* day) {
  for (;;) {
    if (r->tail == 0 && r->bufferAt == 0) return HistoryRead::kEnd;
    if (r->tail == 0 && !ReadBefore(r)) return HistoryRead::kFailed;
    std::size_t end = r->tail;
    if (r->buffer[end - 1] == '\n') --end;
    std::size_t start = LineStart(r->buffer.data(), end);
    while (start == std::string::npos && r->bufferAt > 0) {
      if (end >= kLongestRecord) {
        ++r->nextFromEnd;
        r->tail = end;
        return PassOverLongLine(r) ? HistoryRead::kUnreadable : HistoryRead::kFailed;
      }
      const std::size_t before = r->tail;
      if (!ReadBefore(r)) return HistoryRead::kFailed;
      end += r->tail - before;
      start = LineStart(r->buffer.data(), end);
    }
    if (start == std::string::npos) start = 0;
    std::string_view line(r->buffer.data() + start, end - start);
    if (r->bufferAt == 0 && start == 0 && line.substr(0, 3) == kByteOrderMark)
      line.remove_prefix(3);
    r->tail = start;
    ++r->nextFromEnd;
    if (line.empty() || line == kHistoryHeader) continue;
    if (line.size() < 17 || line[16] != ',') return HistoryRead::kUnreadable;
    const std::string_view time = line.substr(0, 16);
    if (r->lastTime.size() != 16 || std::memcmp(time.data(), r->lastTime.data(), 16) != 0) {
      int64_t parsed = 0;
      if (!ParseTime(time, &parsed)) return HistoryRead::kUnreadable;
      r->lastTime.assign(time);
      r->lastDay = parsed;
    }
    if (r->lastDay > r->latestDay) return HistoryRead::kUnreadable;
    *day = r->lastDay;
    return HistoryRead::kRecord;
  }
}

int64_t HistoryLines(const HistoryReader& reader) {
  return reader.nextFromEnd - 1;
}

void HistoryClose(HistoryReader* reader) {
  CloseBlockSource(&reader->source);
}
