// The modules' layers as the include lines hold them: no module includes a header of a module
// above it or beside it, the platform's sub-layers stand in the same order, no file includes
// itself through others, and test support stays out of the program. The platform's host files
// are named for their host, and the build lists them by that name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Lowest first. A module may include its own headers and those of lower layers.
const std::map<std::string, int> kLayer = {
    {"platform", 0}, {"testsupport", 1}, {"base", 2},   {"areas", 3},  {"colours", 3},
    {"history", 3},  {"msgbase", 3},     {"report", 4}, {"driver", 5},
};

// The platform's sub-layers, lowest first: every platform file lies in one of these folders and
// includes headers of its own sub-layer and lower ones only.
const std::map<std::string, int> kPlatformLayer = {
    {"core", 0}, {"host", 1}, {"dosfs", 2}, {"screen", 3}, {"run", 4},
};

bool IsTestFile(const fs::path& file) {
  const std::string name = file.filename().string();
  return name.ends_with("_test.cpp") || name.ends_with("_perftest.cpp") || name == "test_fixture.h";
}

// The header and source files of the modules, each as its path under the source folder.
std::vector<fs::path> ModuleFiles(const fs::path& root) {
  std::vector<fs::path> files;
  for (const auto& [module, layer] : kLayer) {
    if (!fs::is_directory(root / module)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / module)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
        files.push_back(entry.path().lexically_relative(root));
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The sub-layer of platform file `file` ("platform/<sub>/x.h"), or -1 when it lies in none.
int PlatformLayerOf(const fs::path& file) {
  auto part = file.begin();
  if (part == file.end() || *part != "platform" || ++part == file.end()) return -1;
  const auto found = kPlatformLayer.find(part->string());
  if (found == kPlatformLayer.end() || ++part == file.end() || std::next(part) != file.end())
    return -1;
  return found->second;
}

// Why the platform's `file` may not include platform header `header`; empty when it may.
// A platform test may include a header of any sub-layer: it drives its file as the run meets
// it (the signal flag as the console and the staged writer step aside for it, a stop through
// the halting path), and the platform's tests are one program linked with every sub-layer.
std::string PlatformRefusal(const fs::path& file, const std::string& header) {
  const int target = PlatformLayerOf(header);
  if (target < 0) return "names no sub-layer of the platform";
  if (IsTestFile(file)) return "";
  if (target > PlatformLayerOf(file)) return "includes a sub-layer of the platform above it";
  return "";
}

// Why the file `file` of `module` may not include `header`; empty when it may.
std::string Refusal(const std::string& module, const fs::path& file, const std::string& header) {
  if (header.find('/') == std::string::npos) return "names no module";
  const std::string target = header.substr(0, header.find('/'));
  if (target == "platform" && module == "platform") return PlatformRefusal(file, header);
  if (target == "platform" && PlatformLayerOf(header) < 0)
    return "names no sub-layer of the platform";
  // Between the platform and the driver only base may reach the host's calls (the board's
  // view of the drives); the records, the history and the report go through the file layer.
  if (target == "platform" && header.starts_with("platform/host/") && module != "base" &&
      module != "driver" && module != "testsupport" && !IsTestFile(file))
    return "makes host calls above the file layer";
  if (target == module) return "";
  const auto found = kLayer.find(target);
  if (found == kLayer.end()) return "includes a folder that is no module";
  if (target == "testsupport")
    return IsTestFile(file) || module == "testsupport" ? "" : "program code includes test support";
  if (module == "testsupport") return found->second == 0 ? "" : "test support above platform";
  if (found->second >= kLayer.at(module)) return "includes a module above or beside it";
  return "";
}

// The quoted include lines of `file` under `root`, by line number.
std::vector<std::pair<int, std::string>> Includes(const fs::path& root, const fs::path& file) {
  static const std::regex include(R"(^\s*#\s*include\s*"([^"]*)\")");
  std::vector<std::pair<int, std::string>> found;
  std::ifstream in(root / file);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::smatch m;
    if (std::regex_search(line, m, include)) found.emplace_back(number, m[1]);
  }
  return found;
}

TEST(Layers, IncludeLinesFollowTheLayers) {
  TABUL_SKIP_ON_WINDOWS_BUILD(harness::kNotTheProgram);
  const fs::path root = TABUL_SOURCE_DIR;
  int checked = 0;
  for (const fs::path& file : ModuleFiles(root)) {
    const std::string module = file.begin()->string();
    if (module == "platform") {
      EXPECT_GE(PlatformLayerOf(file), 0)
          << file.string() << " lies in no sub-layer of the platform";
    }
    for (const auto& [number, header] : Includes(root, file)) {
      EXPECT_EQ(Refusal(module, file, header), "")
          << file.string() << ":" << number << ": #include \"" << header << "\"";
      ++checked;
    }
  }
  EXPECT_GT(checked, 50) << "the sources were not found under " << root;
}

// The header that `file` stands for in the include graph: a header itself; x.cpp its x.h, and
// a twin x_posix.cpp or x_win.cpp the x.h it defines when it has no header of its own.
fs::path NodeOf(const fs::path& root, const fs::path& file) {
  if (file.extension() != ".cpp") return file;
  fs::path header = fs::path(file).replace_extension(".h");
  const std::string stem = file.stem().string();
  for (const std::string host : {"_posix", "_win"}) {
    if (fs::exists(root / header) || !stem.ends_with(host)) continue;
    header = file.parent_path() / (stem.substr(0, stem.size() - host.size()) + ".h");
  }
  return header;
}

// The first include circle found in `graph` (each header to the headers it includes, through its
// own .cpp as well), as "a.h -> b.h -> a.h"; empty when there is none.
std::string FirstCircle(const std::map<fs::path, std::set<fs::path>>& graph) {
  enum class Mark { kNone, kOnPath, kDone };
  std::map<fs::path, Mark> mark;
  std::vector<fs::path> path;
  std::string circle;
  auto visit = [&](auto&& self, const fs::path& node) -> void {
    mark[node] = Mark::kOnPath;
    path.push_back(node);
    if (const auto out = graph.find(node); out != graph.end()) {
      for (const fs::path& next : out->second) {
        if (!circle.empty()) break;
        if (mark[next] == Mark::kOnPath) {
          for (auto at = std::find(path.begin(), path.end(), next); at != path.end(); ++at)
            circle += at->string() + " -> ";
          circle += next.string();
        } else if (mark[next] == Mark::kNone) {
          self(self, next);
        }
      }
    }
    path.pop_back();
    mark[node] = Mark::kDone;
  };
  for (const auto& [node, out] : graph)
    if (circle.empty() && mark[node] == Mark::kNone) visit(visit, node);
  return circle;
}

// Each header to the headers it includes, itself and through its .cpp files (NodeOf), for
// the module files under `root`.
std::map<fs::path, std::set<fs::path>> IncludeGraph(const fs::path& root) {
  std::map<fs::path, std::set<fs::path>> graph;
  for (const fs::path& file : ModuleFiles(root)) {
    const fs::path node = NodeOf(root, file);
    for (const auto& [number, header] : Includes(root, file))
      if (header != node && fs::exists(root / header)) graph[node].insert(header);
  }
  return graph;
}

// No file reaches itself through the include lines of the headers it includes and of their
// .cpp files: a circle ties files together whatever layer they lie in.
TEST(Layers, NoIncludeCircleBetweenFiles) {
  TABUL_SKIP_ON_WINDOWS_BUILD(harness::kNotTheProgram);
  const auto graph = IncludeGraph(TABUL_SOURCE_DIR);
  EXPECT_GT(graph.size(), 50u) << "the sources were not found under " << TABUL_SOURCE_DIR;
  EXPECT_EQ(FirstCircle(graph), "");
}

// The circle of a twin that includes what includes its header is found, and a diamond is none.
TEST(Layers, AnIncludeCircleThroughATwinIsFound) {
  TABUL_SKIP_ON_WINDOWS_BUILD(harness::kNotTheProgram);
  testsupport::TempFolder tree("layers");
  fs::create_directories(fs::path(tree.path) / "platform/core");
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(fs::path(tree.path) / name) << text;
  };
  write("platform/core/a.h", "#include \"platform/core/b.h\"\n#include \"platform/core/c.h\"\n");
  write("platform/core/b.h", "#include \"platform/core/c.h\"\n");
  write("platform/core/c.h", "");
  write("platform/core/c.cpp", "#include \"platform/core/c.h\"\n");
  EXPECT_EQ(FirstCircle(IncludeGraph(tree.path)), "");
  write("platform/core/b_posix.cpp",
        "#include \"platform/core/b.h\"\n#include \"platform/core/a.h\"\n");
  EXPECT_EQ(FirstCircle(IncludeGraph(tree.path)),
            "platform/core/a.h -> platform/core/b.h -> platform/core/a.h");
}

// The rules of IncludeLinesFollowTheLayers on the cases that tell them apart.
TEST(Layers, TheRulesRefuseWhatClimbs) {
  struct Case {
    const char* file;
    const char* header;
    bool refused;
  };
  const Case cases[] = {
      {"platform/dosfs/files.cpp", "platform/core/text.h", false},
      {"platform/dosfs/files.cpp", "platform/dosfs/host_path.h", false},
      {"platform/dosfs/staged.cpp", "platform/run/process.h", true},  // climbs a sub-layer
      {"platform/core/signals_posix_test.cpp", "platform/run/process.h", false},  // a test
      {"platform/dosfs/files.cpp", "platform/text.h", true},  // names no sub-layer
      {"platform/dosfs/files.cpp", "platform/extra/text.h", true},
      {"platform/files.cpp", "platform/core/text.h", true},  // lies in none itself
      {"platform/core/text.h", "base/stops.h", true},
      {"base/stops.cpp", "platform/run/process.h", false},
      {"base/stops.cpp", "platform/process.h", true},
      {"history/reader.cpp", "platform/host/host_fs.h", true},  // host calls above dosfs
      {"history/history_test.cpp", "platform/host/host_fs.h", false},
      {"base/board_view.cpp", "platform/host/host_fs.h", false},
      {"base/stops.cpp", "areas/area_list.h", true},
      {"areas/area_list.cpp", "msgbase/marker.h", true},  // beside it
      {"report/output.cpp", "testsupport/temp_folder.h", true},
      {"report/output_test.cpp", "testsupport/temp_folder.h", false},
      {"testsupport/host_files.cpp", "platform/dosfs/files.h", false},
      {"testsupport/host_files.cpp", "base/stops.h", true},
      {"driver/main.cpp", "main.h", true},
  };
  for (const Case& c : cases) {
    const fs::path file = c.file;
    const std::string module = file.begin()->string();
    const bool refused = !Refusal(module, file, c.header).empty() ||
                         (module == "platform" && PlatformLayerOf(file) < 0);
    EXPECT_EQ(refused, c.refused) << c.file << " includes " << c.header;
  }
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
// (x_posix.cpp and x_win.cpp, x_posix.h, x_win_test.cpp), none of them lies in dosfs, and the
// build's host lists hold exactly the files of their host.
TEST(Layers, HostFilesNameTheirHostAndTheBuildListsThemByIt) {
  TABUL_SKIP_ON_WINDOWS_BUILD(harness::kNotTheProgram);
  const fs::path root = TABUL_SOURCE_DIR;
  const std::regex system(R"(^\s*#\s*include\s*<([^>]*)>)");
  const std::regex own(R"(^\s*#\s*include\s*"platform/([^"]*)\")");
  std::map<std::string, std::set<std::string>> sources, tests;  // by host
  int seen = 0;
  for (const fs::path& file : ModuleFiles(root)) {
    if (*file.begin() != "platform") continue;
    ++seen;
    const std::string name = file.filename().string();
    const std::string ext = file.extension().string();
    const std::string host = HostOfName(name);
    const bool test = name.ends_with("_test.cpp") || name.ends_with("_perftest.cpp");
    if (!host.empty() && ext == ".cpp") (test ? tests : sources)[host].insert(file.string());
    // DOS names and files stand on the host layer's calls alone (the lock's among them).
    if (!host.empty() && !test) {
      EXPECT_NE(std::next(file.begin())->string(), "dosfs")
          << file.string() << ": the host's calls of dosfs lie in platform/host";
    }
    // Tests of every host make their fixtures with POSIX calls (testsupport/posix_win.h).
    if (test) continue;
    std::ifstream in(root / file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, system) && !std::regex_search(line, m, own)) continue;
      const std::string needs = HostOfInclude(m[1]);
      EXPECT_TRUE(needs.empty() || needs == host)
          << file.string() << ":" << number << ": " << line << ": a file of the " << needs
          << " host is named x_" << needs << ext;
    }
  }
  EXPECT_GT(seen, 50) << "the platform's files were not found under " << root;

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
  const std::regex named(R"(platform/([a-z]+/)?[A-Za-z0-9_]+_(win|posix)(_test)?\.cpp)");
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
