// The local date and time from the C library, on POSIX hosts.
#include <ctime>

#include "platform/core/clock.h"

namespace {

// The local time now; the DOS epoch when the C library cannot tell.
std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  tzset();  // localtime_r need not look at TZ again by itself
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &t) == nullptr) {
    t = std::tm{};
    t.tm_year = 80;
    t.tm_mday = 1;
  }
  return t;
}

}  // namespace

void ClockGetTime(uint16_t* hour, uint16_t* minute) {
  std::tm t = LocalNow();
  *hour = static_cast<uint16_t>(t.tm_hour);
  *minute = static_cast<uint16_t>(t.tm_min);
}

void ClockGetDate(uint16_t* year, uint16_t* month, uint16_t* day) {
  std::tm t = LocalNow();
  *year = static_cast<uint16_t>(t.tm_year + 1900);
  *month = static_cast<uint16_t>(t.tm_mon + 1);
  *day = static_cast<uint16_t>(t.tm_mday);
}
