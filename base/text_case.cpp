#include "base/text_case.h"

Text<255> UpperCased(std::string_view text) {
  Text<255> result(text);
  for (int i = 0; i < result.len; ++i)
    if (result.buf[i] >= 'a' && result.buf[i] <= 'z') result.buf[i] = result.buf[i] - 'a' + 'A';
  return result;
}
