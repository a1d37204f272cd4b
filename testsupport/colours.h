// The ANSI colour sequences that tests expect in a colour bulletin.
#ifndef TABUL_TESTSUPPORT_COLOURS_H_
#define TABUL_TESTSUPPORT_COLOURS_H_

namespace testsupport {

inline constexpr char kBoldYellow[] = "\x1b[1m\x1b[33m";  ///< GT.CNF colour 14 on 0
inline constexpr char kBoldWhite[] = "\x1b[1m\x1b[37m";   ///< 15 on 0
inline constexpr char kBoldBlack[] = "\x1b[1m\x1b[30m";   ///< 0 or 8 on 0, or no number
inline constexpr char kPlainWhite[] = "\x1b[0m\x1b[37m";  ///< 7 on 0
inline constexpr char kAnsiReset[] = "\x1b[0m";

/// A GT.CNF whose report colours are colorW = kBoldYellow and colorH = kBoldWhite.
inline constexpr char kGtCnf[] = "Board configuration\r\nWF=14\r\nWB=0\r\nHF=15\r\nHB=0\r\n";

}  // namespace testsupport

#endif  // TABUL_TESTSUPPORT_COLOURS_H_
