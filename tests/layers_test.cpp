// The modules' layers as the include lines hold them: no module includes a header of a module
// above it or beside it, and test support stays out of the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace {

namespace fs = std::filesystem;

// Lowest first. A module may include its own headers and those of lower layers.
const std::map<std::string, int> kLayer = {
    {"platform", 0}, {"testsupport", 1}, {"base", 2},   {"areas", 3},  {"colours", 3},
    {"history", 3},  {"msgbase", 3},     {"report", 4}, {"driver", 5},
};

bool IsTestFile(const fs::path& file) {
  const std::string name = file.filename().string();
  return name.ends_with("_test.cpp") || name.ends_with("_perftest.cpp") || name == "test_fixture.h";
}

// Why `module`'s `file` may not include `target`'s header; empty when it may.
std::string Refusal(const std::string& module, const fs::path& file, const std::string& target) {
  if (target == module) return "";
  const auto found = kLayer.find(target);
  if (found == kLayer.end()) return "includes a folder that is no module";
  if (target == "testsupport")
    return IsTestFile(file) || module == "testsupport" ? "" : "program code includes test support";
  if (module == "testsupport") return found->second == 0 ? "" : "test support above platform";
  if (found->second >= kLayer.at(module)) return "includes a module above or beside it";
  return "";
}

TEST(Layers, IncludeLinesFollowTheLayers) {
  TABUL_SKIP_ON_WINDOWS_BUILD(harness::kNotTheProgram);
  const fs::path root = TABUL_SOURCE_DIR;
  const std::regex include(R"(^\s*#\s*include\s*"([^"]*)\")");
  int checked = 0;
  for (const auto& [module, layer] : kLayer) {
    if (!fs::is_directory(root / module)) continue;
    for (const auto& entry : fs::directory_iterator(root / module)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string header = m[1];
        const std::string target = header.substr(0, header.find('/'));
        const std::string why = header.find('/') == std::string::npos
                                    ? "names no module"
                                    : Refusal(module, entry.path(), target);
        EXPECT_EQ(why, "") << entry.path().lexically_relative(root).string() << ":" << number
                           << ": " << line;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 50) << "the sources were not found under " << root;
}

// Whole-program tests run the binary; they reach nothing of it but through test support.
TEST(Layers, WholeProgramTestsIncludeNoModule) {
  TABUL_SKIP_ON_WINDOWS_BUILD(harness::kNotTheProgram);
  const fs::path root = TABUL_SOURCE_DIR;
  const std::regex include(R"(^\s*#\s*include\s*"([^/"]*)/)");
  for (const char* folder : {"tests", "bench"}) {
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        EXPECT_TRUE(m[1] == "tests" || m[1] == "testsupport")
            << entry.path().lexically_relative(root).string() << ":" << number << ": " << line;
      }
    }
  }
}

}  // namespace
