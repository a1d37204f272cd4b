// The clock and calendar: the host's local time through the C library.
#ifndef TABUL_PLATFORM_CORE_CLOCK_H_
#define TABUL_PLATFORM_CORE_CLOCK_H_

#include <cstdint>

/// The hour (0-23) and minute (0-59) now. Never fails.
void ClockGetTime(uint16_t* hour, uint16_t* minute);
/// The year (four digits), month (1-12) and day (1-31) now. Never fails.
void ClockGetDate(uint16_t* year, uint16_t* month, uint16_t* day);

#endif  // TABUL_PLATFORM_CORE_CLOCK_H_
