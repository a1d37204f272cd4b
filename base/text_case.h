// Letter case of the program's texts.
#ifndef TABUL_BASE_TEXT_CASE_H_
#define TABUL_BASE_TEXT_CASE_H_

#include <string_view>

#include "platform/text.h"

/// A copy of `text` with "a" to "z" turned into capitals; every other byte unchanged, the
/// first 255 characters kept. Never fails.
Text<255> UpperCased(std::string_view text);

#endif  // TABUL_BASE_TEXT_CASE_H_
