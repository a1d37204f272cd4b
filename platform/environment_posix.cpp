/*
 * Keeps argument 0 and the split command tail in two file-level variables that EnvironmentInit
 * fills anew and the getters copy from; before that call they are empty. Environment variables are
 * looked up at each request instead.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/environment.h"

namespace {

std::string programPath;
std::vector<std::string> tail;

}  // namespace

void EnvironmentInit(int argc, char** argv) {
  programPath = argc > 0 && argv[0] ? argv[0] : "";
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  // DOS hands over one command line; only the separators count, never quotation marks.
  tail.clear();
  std::string word;
  for (char c : joined) {
    // Where char is signed, bytes from 0x80 up are negative and would count as separators without
    // the cast.
    if (static_cast<unsigned char>(c) <= 0x20) {
      if (!word.empty()) tail.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) tail.push_back(word);
}

std::string EnvironmentGet(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? value : "";
}

std::string ProgramPath() {
  return programPath;
}

int ParamCount() {
  return static_cast<int>(tail.size());
}

std::string ParamStr(int index) {
  if (index == 0) return programPath;
  if (index < 1 || index > ParamCount()) return "";
  return tail[index - 1];
}
