// The history's name from the environment.
#include "history/history_name.h"

#include "history/record.h"
#include "platform/core/environment.h"

std::string WithHomeFolder(std::string_view name, std::string_view home) {
  if (home.empty() || name.size() < 2 || name[0] != '~' || (name[1] != '/' && name[1] != '\\'))
    return std::string(name);
  std::string joined(home);
  // A home written with a separator at its end ("/" for root's) gets no second one.
  if (joined.back() != '/' && joined.back() != '\\') joined += name[1];
  joined += name.substr(2);
  return joined;
}

std::string HistoryFileName() {
  const std::string name = EnvironmentGet(kHistoryVariable);
  if (name.rfind("~", 0) != 0) return name;
  return WithHomeFolder(name, HomeFolder());
}
