// The modules' layers as the include lines hold them: no module includes a header of a module
// above it or beside it, and test support stays out of the program. The platform's host files
// are named for their host, and the build lists them by that name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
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

// The host a platform file's name gives: "_win" or "_posix" just before ".cpp", ".h" or
// "_test.cpp"; empty for a file of every host.
std::string HostOfName(const std::string& name) {
  for (const char* host : {"win", "posix"})
    for (const char* end : {".cpp", ".h", "_test.cpp"})
      if (name.ends_with(std::string("_") + host + end)) return host;
  return "";
}

// The host whose calls a header include line makes: "win", "posix" or empty.
std::string HostOfInclude(const std::string& header) {
  static const std::regex win(R"(^(windows|io|direct|aclapi|sddl|shlwapi|winioctl)\.h$)");
  static const std::regex posix(R"(^(unistd|fcntl|dirent|termios|pthread|poll|sys/.*)\.h$)");
  if (std::regex_match(header, win)) return "win";
  if (std::regex_match(header, posix)) return "posix";
  return HostOfName(header);
}

// The file names of set(`name` ...) within `text`.
std::set<std::string> ListedIn(const std::string& text, const std::string& name) {
  std::set<std::string> files;
  const std::regex set("set\\(" + name + R"(\s([^)]*)\))");
  for (std::sregex_iterator m(text.begin(), text.end(), set), end; m != end; ++m) {
    std::istringstream words((*m)[1].str());
    for (std::string word; words >> word;) files.insert(word);
  }
  return files;
}

// One rule for the twins: a platform file that makes host calls says its host in its name
// (x_posix.cpp and x_win.cpp, x_posix.h, x_win_test.cpp), and the build's host lists hold
// exactly the files of their host.
TEST(Layers, HostFilesNameTheirHostAndTheBuildListsThemByIt) {
  TABUL_SKIP_ON_WINDOWS_BUILD(harness::kNotTheProgram);
  const fs::path root = TABUL_SOURCE_DIR;
  const std::regex system(R"(^\s*#\s*include\s*<([^>]*)>)");
  const std::regex own(R"(^\s*#\s*include\s*"platform/([^"]*)\")");
  std::map<std::string, std::set<std::string>> sources, tests;  // by host
  for (const auto& entry : fs::directory_iterator(root / "platform")) {
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string host = HostOfName(name);
    const bool test = name.ends_with("_test.cpp") || name.ends_with("_perftest.cpp");
    if (!host.empty() && ext == ".cpp") (test ? tests : sources)[host].insert("platform/" + name);
    // Tests of every host make their fixtures with POSIX calls (testsupport/posix_win.h).
    if (test) continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, system) && !std::regex_search(line, m, own)) continue;
      const std::string needs = HostOfInclude(m[1]);
      EXPECT_TRUE(needs.empty() || needs == host)
          << "platform/" << name << ":" << number << ": " << line << ": a file of the " << needs
          << " host is named x_" << needs << ext;
    }
  }

  std::ifstream in(root / "CMakeLists.txt");
  const std::string build{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::size_t first = build.find("set(TABUL_HOST_SOURCES");
  ASSERT_NE(first, std::string::npos) << "CMakeLists.txt lists no host sources";
  const std::size_t windows = build.rfind("if(", first), other = build.find("else()", first);
  ASSERT_EQ(build.compare(windows, 10, "if(WIN32)\n"), 0) << "the Windows list comes first";
  ASSERT_NE(other, std::string::npos);
  const std::string win = build.substr(windows, other - windows);
  const std::string posix = build.substr(other, build.find("endif()", other) - other);
  EXPECT_EQ(ListedIn(win, "TABUL_HOST_SOURCES"), sources["win"]);
  EXPECT_EQ(ListedIn(win, "TABUL_HOST_TESTS"), tests["win"]);
  EXPECT_EQ(ListedIn(posix, "TABUL_HOST_SOURCES"), sources["posix"]);
  EXPECT_EQ(ListedIn(posix, "TABUL_HOST_TESTS"), tests["posix"]);

  // Every other list of the build holds files of every host only.
  const std::regex named(R"(platform/[A-Za-z0-9_]+_(win|posix)(_test)?\.cpp)");
  std::string rest = build;
  for (const std::string& list : {win, posix}) rest.erase(rest.find(list), list.size());
  std::smatch stray;
  EXPECT_FALSE(std::regex_search(rest, stray, named)) << stray[0] << " outside the host lists";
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
