// The run's configuration: what start-up settles before any area is read.
#ifndef TABUL_BASE_RUN_CONFIG_H_
#define TABUL_BASE_RUN_CONFIG_H_

#include <cstdint>

#include "platform/core/text.h"

enum class RunMode { kBeforeMail, kAfterMail };

/// The date and time at start-up, as the clock gives them.
struct StartTime {
  uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

/// One run's settings; start-up builds it and nothing changes it afterwards.
struct RunConfig {
  DosText gtPath;  ///< the GT home directory, ending in "\"
  RunMode mode = RunMode::kAfterMail;
  DosText routingName;      ///< the routing file, relative to gtPath
  DosText controlFileName;  ///< "\MESSAGE.CTL" or "\GTMESSAG.CTL"
  DosText plainBulletinName;
  DosText colourBulletinName;
  StartTime start;
};

#endif  // TABUL_BASE_RUN_CONFIG_H_
