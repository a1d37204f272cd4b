// The local date and time from the system clock, on Windows.
#include <windows.h>

#include "platform/core/clock.h"

// Windows keeps the local time itself, in the machine's time zone.
void ClockGetTime(uint16_t* hour, uint16_t* minute) {
  SYSTEMTIME t;
  GetLocalTime(&t);
  *hour = t.wHour;
  *minute = t.wMinute;
}

void ClockGetDate(uint16_t* year, uint16_t* month, uint16_t* day) {
  SYSTEMTIME t;
  GetLocalTime(&t);
  *year = t.wYear;
  *month = t.wMonth;
  *day = t.wDay;
}
