// Environment variables and argument 0 from the POSIX process.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/core/environment.h"

// Hands the POSIX arguments on as one joined string for EnvironmentTake to split, and answers
// lookups from the live environment and user database.
extern char** environ;

void EnvironmentInit(int argc, char** argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    // The later split undoes argument boundaries: "a b" becomes two parameters and an empty
    // argument vanishes.
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  EnvironmentTake(argc > 0 && argv[0] ? argv[0] : "", joined);
}

std::string EnvironmentGet(std::string_view name) {
  // The copy adds the terminating NUL that getenv needs and a string_view may lack.
  const char* value = std::getenv(std::string(name).c_str());
  return value ? value : "";
}

std::vector<std::string> EnvironmentAll() {
  std::vector<std::string> all;
  for (char** e = environ; e && *e; ++e) all.emplace_back(*e);
  return all;
}

std::string HomeFolder() {
  std::string home = EnvironmentGet("HOME");
  if (!home.empty()) return home;
  const passwd* entry = getpwuid(geteuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}
