// Tests of the DOS file operations: search, open, create, read, erase, cut names.
#include "platform/dosfs/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>  // Windows: testsupport/posix_win.h
#endif
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/dos_error.h"
#include "platform/dosfs/dir_cache.h"
#include "platform/dosfs/entry_facts.h"
#include "platform/dosfs/file_moves.h"
#include "platform/dosfs/host_path.h"
#include "platform/dosfs/journaled_append.h"
#include "platform/dosfs/lookup_state.h"
#include "platform/dosfs/staged.h"
#include "platform/host/child_process.h"
#include "testsupport/drive_x.h"
#include "testsupport/host_files.h"
#include "testsupport/host_skips.h"
#include "testsupport/temp_folder.h"

namespace {

class FilesTest : public testsupport::DriveXTest {
 protected:
  // The helpers below change the host behind the file layer's back, as the sysop does between
  // runs: each starts what a new run would see. Changes during a run are OutsideChange's.
  static void NewRun() { LookupReset(); }
  void Put(const std::string& rel, std::string_view content) const {
    OutsidePut(rel, content);
    NewRun();
  }
  void OutsidePut(const std::string& rel, std::string_view content) const {
    std::ofstream out(Host(rel), std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    ASSERT_TRUE(out.good()) << rel;
  }
  void Folder(const std::string& rel) const {
    ASSERT_EQ(mkdir(Host(rel).c_str(), 0755), 0) << rel;
    NewRun();
  }
  void ReadOnly(const std::string& rel) const {
    ASSERT_EQ(chmod(Host(rel).c_str(), 0444), 0);
    NewRun();
  }
  std::string Content(const std::string& rel) const {
    std::ifstream in(Host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The folder's entries, sorted.
  std::vector<std::string> Entries(const std::string& rel) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Host(rel)))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

std::string Found(std::string_view pattern, int mask, int* err = nullptr) {
  std::string name;
  int e = FindFirst(pattern, mask, &name);
  if (err) *err = e;
  return e == 0 ? name : "";
}

// The host path that `name` resolves to; for a missing last component, the folder found joined
// with the name as written. Fails as ResolveName does, and with 2 where nothing is named.
int HostPathOf(std::string_view name, std::string* hostPath) {
  HostLookup found;
  if (int err = ResolveName(name, &found)) return err;
  if (found.name.empty()) return kDosFileNotFound;
  *hostPath = found.path;
  return kDosOk;
}

int CreateEmpty(std::string_view name) {
  TextFile f;
  int err = TextCreate(&f, name);
  if (err) return err;
  return TextClose(&f);
}

int OpenRead(std::string_view name) {
  TextFile f;
  int err = TextOpenRead(&f, name);
  if (err == 0) (void)TextClose(&f);  // only read
  return err;
}

int OpenRecords(std::string_view name) {
  RecordFile r;
  int err = RecordOpenRead(&r, name, 128);
  if (err == 0) (void)RecordClose(&r);  // only read
  return err;
}

int Append(std::string_view name, std::string_view line) {
  TextFile f;
  int err = TextAppend(&f, name);
  if (err) return err;
  err = TextWriteLn(&f, line);
  int closeErr = TextClose(&f);
  return err ? err : closeErr;
}

// Reads every line until TextEof, then checks that a read at the end is empty and succeeds.
std::vector<std::string> ReadLines(std::string_view name, int max) {
  std::vector<std::string> lines;
  TextFile f;
  EXPECT_EQ(TextOpenRead(&f, name), 0);
  std::vector<char> buf(static_cast<std::size_t>(max) + 1);
  bool eof = false;
  while (TextEof(&f, &eof) == 0 && !eof) {
    int length = -1;
    EXPECT_EQ(TextReadLine(&f, buf.data(), max, &length), 0);
    lines.emplace_back(buf.data(), static_cast<std::size_t>(length));
    if (lines.size() > 100) break;
  }
  int length = -1;
  EXPECT_EQ(TextReadLine(&f, buf.data(), max, &length), 0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(TextClose(&f), 0);
  return lines;
}

TEST_F(FilesTest, AttributesAndSearchMasks) {
  TABUL_SKIP_ON_WINDOWS("FIFOs nor symbolic links for a test to make");
  Put("plain.txt", "p");
  Put("ro.txt", "r");
  ReadOnly("ro.txt");
  Put(".hid", "h");
  ASSERT_EQ(mkfifo(Host("fifo").c_str(), 0644), 0);
  Folder("sub");
  Folder(".hsub");
  ASSERT_EQ(symlink("plain.txt", Host("link").c_str()), 0);
  ASSERT_EQ(symlink("sub", Host("dirlink").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", Host("dangling").c_str()), 0);

  struct {
    const char* name;
    int attributes;
  } const attributeCases[] = {
      {"plain.txt", 0},      {"ro.txt", kAttrReadOnly},   {".hid", kAttrHidden},
      {"fifo", kAttrSystem}, {"sub", kAttrDirectory},     {".hsub", kAttrDirectory | kAttrHidden},
      {"link", 0},           {"dirlink", kAttrDirectory}, {"dangling", -1},
  };
  // As spelt, each name is asked of the host; spelt otherwise, it is answered by the listing.
  auto upper = [](std::string name) {
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return name;
  };
  for (const auto& c : attributeCases)
    for (const std::string& name : {std::string(c.name), upper(c.name)})
      EXPECT_EQ(FileAttributes("X:\\" + name), c.attributes) << name;

  struct {
    const char* name;
    int mask;
    bool found;
  } const maskCases[] = {
      {"plain.txt", 0x00, true}, {"plain.txt", 0x20, true}, {"plain.txt", 0x10, true},
      {"ro.txt", 0x00, true},    {"ro.txt", 0x20, true},    {".hid", 0x20, false},
      {".hid", 0x10, false},     {".hid", 0x02, true},      {"fifo", 0x20, false},
      {"fifo", 0x04, true},      {"sub", 0x20, false},      {"sub", 0x10, true},
      {".hsub", 0x10, false},    {".hsub", 0x02, false},    {".hsub", 0x12, true},
      {"link", 0x20, true},      {"dirlink", 0x20, false},  {"dirlink", 0x10, true},
      {"dangling", 0x3F, false}, {"fifo", 0x3F, true},      {".hsub", 0x3F, true},
  };
  for (const auto& c : maskCases)
    for (const std::string& spelt : {std::string(c.name), upper(c.name)}) {
      int err = -1;
      std::string name = Found("X:\\" + spelt, c.mask, &err);
      EXPECT_EQ(err, c.found ? 0 : kDosFileNotFound) << spelt << " mask " << c.mask;
      if (c.found) {
        EXPECT_EQ(name, c.name);
      }
    }
}

TEST_F(FilesTest, WildcardMaskAdmitsOnlyWhatItNames) {
  Folder("m");
  Put("m/.hid", "");
  Put("m/plain", "");
  Folder("m/sub");
  EXPECT_EQ(Found("X:\\m\\*", 0x20), "plain");
  EXPECT_EQ(Found("X:\\m\\.*", 0x10), "");  // only a hidden entry matches
  std::string folderOrFile = Found("X:\\m\\*", 0x10);
  EXPECT_TRUE(folderOrFile == "plain" || folderOrFile == "sub") << folderOrFile;
  std::string any = Found("X:\\m\\*", 0x3F);
  EXPECT_TRUE(any == ".hid" || any == "plain" || any == "sub") << any;
  EXPECT_EQ(Found("X:\\m\\.*", 0x02), ".hid");
  int err = 0;
  Found("X:\\m\\s*", 0x20, &err);
  EXPECT_EQ(err, kDosFileNotFound);
}

TEST_F(FilesTest, Wildcards) {
  Folder("w");
  Put("w/123.HMN", "");
  Put("w/x.txt", "");
  Put("w/ab", "");
  Folder("w/Sub");
  Put("w/Sub/in.txt", "");
  Folder("empty");

  struct {
    const char* pattern;
    const char* found;  // "" for nothing found (2)
  } const cases[] = {
      {"X:\\w\\*.hmn", "123.HMN"},
      {"X:\\w\\1?3.HmN", "123.HMN"},
      {"X:\\w\\?.TXT", "x.txt"},
      {"X:\\w\\A?", "ab"},
      {"X:\\w\\?", ""},
      {"X:\\w\\*X*", "x.txt"},
      {"X:\\w\\*.h", ""},
      {"X:\\w\\??", "ab"},
      {"X:\\w\\*1*.*", "123.HMN"},
      {"X:\\w\\SUB\\*.TXT", "in.txt"},
      {"X:\\empty\\*", ""},  // "." and ".." are never returned
      {"X:\\empty\\*.*", ""},
  };
  for (const auto& c : cases) {
    int err = -1;
    std::string name = Found(c.pattern, 0x3F, &err);
    EXPECT_EQ(name, c.found) << c.pattern;
    EXPECT_EQ(err, *c.found ? 0 : kDosFileNotFound) << c.pattern;
  }
  // A wildcard anywhere but in the last component matches nothing.
  int err = 0;
  Found("X:\\w\\S*\\in.txt", 0x3F, &err);
  EXPECT_EQ(err, kDosPathNotFound);
  Found("X:\\?\\*", 0x3F, &err);
  EXPECT_EQ(err, kDosPathNotFound);
  // In a DOS name "." and ".." are taken by name: "w\." is w itself, "w\.." the drive's root,
  // which names nothing.
  EXPECT_EQ(Found("X:\\w\\.", 0x3F, &err), "w");
  Found("X:\\w\\..", 0x3F, &err);
  EXPECT_EQ(err, kDosPathNotFound);
}

// A search shows only entries that a DOS name can name again: the caller joins the bare name
// to its folder, and a backslash, "*" or "?" in it would name something else or nothing.
TEST_F(FilesTest, SearchSkipsEntriesNoDosNameCanName) {
  TABUL_SKIP_ON_WINDOWS("names holding \\, * or ?");
  Folder("odd");
  for (const char* name : {"a\\1.HMN", "*.HMN", "?.HMN", "b*c.HMN"})
    Put(std::string("odd/") + name, "");
  int err = 0;
  EXPECT_EQ(Found("X:\\odd\\*.HMN", 0x3F, &err), "");
  EXPECT_EQ(err, kDosFileNotFound);
  Put("odd/2.HMN", "");
  EXPECT_EQ(Found("X:\\odd\\*.HMN", 0x3F), "2.HMN");
  EXPECT_EQ(Found("X:\\odd\\?.HMN", 0x3F), "2.HMN");
}

TEST_F(FilesTest, CaseBlindLookupInNestedComponents) {
  ASSERT_TRUE(std::filesystem::create_directories(Host("Gt/Msg/One")));
  Put("Gt/Msg/One/Message.Ctl", "ctl");
  const char* spellings[] = {"X:\\GT\\MSG\\ONE\\MESSAGE.CTL", "x:gt/msg/one/message.ctl",
                             "X:\\Gt\\Msg\\One\\Message.Ctl"};
  for (const char* name : spellings) {
    std::string host;
    EXPECT_EQ(HostPathOf(name, &host), 0) << name;
    EXPECT_EQ(host, Host("Gt/Msg/One/Message.Ctl")) << name;
    EXPECT_EQ(Found(name, 0x20), "Message.Ctl") << name;
    EXPECT_EQ(OpenRead(name), 0) << name;
  }
  // Host paths are case-blind too.
  std::string host;
  EXPECT_EQ(HostPathOf(root_ + "\\GT\\msg/ONE\\message.ctl", &host), 0);
  EXPECT_EQ(host, Host("Gt/Msg/One/Message.Ctl"));
}

TEST_F(FilesTest, ExactSpellingWinsOverOtherCase) {
  TABUL_SKIP_ON_WINDOWS("names in one folder that differ only in letter case");
  Folder("dup");
  Put("dup/abc", "lower");
  Put("dup/ABC", "upper");
  Folder("D");
  Folder("d");
  Put("d/only", "");
  auto first = [](std::string_view name) {
    TextFile f;
    Text<20> line;
    EXPECT_EQ(TextOpenRead(&f, name), 0) << name;
    EXPECT_EQ(TextReadLine(&f, &line), 0);
    (void)TextClose(&f);  // only read
    return line.str();
  };
  EXPECT_EQ(first("X:\\DUP\\abc"), "lower");
  EXPECT_EQ(first("X:\\DUP\\ABC"), "upper");
  std::string other = first("X:\\dup\\Abc");
  EXPECT_TRUE(other == "lower" || other == "upper") << other;
  EXPECT_EQ(Found("X:\\dup\\ABC", 0x20), "ABC");
  // The exact folder is taken even though the other one holds the name.
  EXPECT_EQ(OpenRead("X:\\d\\ONLY"), 0);
  EXPECT_EQ(OpenRead("X:\\D\\only"), kDosFileNotFound);
}

TEST_F(FilesTest, CreateReusesOtherCaseAndNamesNewFilesAsWritten) {
  Put("Report.Txt", "old contents\r\n");
  TextFile f;
  ASSERT_EQ(TextCreate(&f, "X:\\REPORT.TXT"), 0);
  ASSERT_EQ(TextWriteLn(&f, "new"), 0);
  ASSERT_EQ(TextClose(&f), 0);
  EXPECT_EQ(Entries(""), std::vector<std::string>{"Report.Txt"});
  EXPECT_EQ(Content("Report.Txt"), "new\r\n");

  Folder("Area");
  EXPECT_EQ(CreateEmpty("X:\\AREA\\5.HMN"), 0);
  EXPECT_EQ(Entries("Area"), std::vector<std::string>{"5.HMN"});
  EXPECT_EQ(Entries(""), (std::vector<std::string>{"Area", "Report.Txt"}));
  EXPECT_EQ(CreateEmpty("x:area\\5.hmn"), 0);
  EXPECT_EQ(Entries("Area"), std::vector<std::string>{"5.HMN"});
}

TEST_F(FilesTest, TextWritesBytesAsTheyAreWithCrLf) {
  std::string big;
  for (int i = 0; i < 3 * kFileBufferSize + 7; ++i) big += static_cast<char>(i % 251 + 1);
  TextFile f;
  ASSERT_EQ(TextCreate(&f, "X:\\OUT.TXT"), 0);
  EXPECT_EQ(TextWrite(&f, "a"), 0);
  EXPECT_EQ(TextWriteLn(&f, "b"), 0);
  EXPECT_EQ(TextWriteLn(&f), 0);
  EXPECT_EQ(TextWrite(&f, big), 0);
  EXPECT_EQ(TextWrite(&f, std::string_view("\x1a\0\n", 3)), 0);
  ASSERT_EQ(TextClose(&f), 0);
  EXPECT_EQ(Content("OUT.TXT"), "ab\r\n\r\n" + big + std::string("\x1a\0\n", 3));
}

TEST_F(FilesTest, DriveSpellings) {
  Folder("sub");
  Put("sub/f.txt", "");
  setenv("TABUL_DRIVE_Y", (root_ + "/").c_str(), 1);
  const std::string names[] = {
      "X:\\sub\\f.txt",      "X:sub\\f.txt",         "x:\\SUB\\F.TXT",
      "X:/sub/f.txt",        "X:\\\\sub\\\\\\f.txt", "Y:\\sub\\f.txt",
      root_ + "/sub//f.txt", root_ + "\\sub\\f.txt", root_ + "/\\sub/\\F.TXT",
  };
  for (const std::string& name : names) {
    std::string host;
    EXPECT_EQ(HostPathOf(name, &host), 0) << name;
    EXPECT_EQ(std::filesystem::path(host), std::filesystem::path(Host("sub/f.txt"))) << name;
    EXPECT_EQ(Found(name, 0x20), "f.txt") << name;
  }
  unsetenv("TABUL_DRIVE_Y");
}

// Host paths are joined in the separator their folder is written with: a Windows folder
// given with "\" gets "\" throughout.
TEST_F(FilesTest, HostPathsKeepTheSeparatorOfTheirFolder) {
  ASSERT_TRUE(std::filesystem::create_directories(Host("Gt/Msg")));
  Put("Gt/Msg/Message.Ctl", "ctl");
  std::string backslashed = root_;
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  struct {
    std::string drive;
    std::string expected;
  } const cases[] = {
      {root_, root_ + "/Gt/Msg/Message.Ctl"},
      {root_ + "/", root_ + "/Gt/Msg/Message.Ctl"},
#ifdef _WIN32
      {backslashed, backslashed + "\\Gt\\Msg\\Message.Ctl"},
      {backslashed + "\\", backslashed + "\\Gt\\Msg\\Message.Ctl"},
#endif
  };
  for (const auto& c : cases) {
    setenv("TABUL_DRIVE_Y", c.drive.c_str(), 1);
    NewRun();
    std::string host;
    EXPECT_EQ(HostPathOf("Y:\\GT\\MSG\\MESSAGE.CTL", &host), 0) << c.drive;
    EXPECT_EQ(host, c.expected) << c.drive;
    EXPECT_EQ(OpenRead("Y:\\GT\\MSG\\MESSAGE.CTL"), 0) << c.drive;
  }
  unsetenv("TABUL_DRIVE_Y");
}

#ifdef _WIN32
// A drive's folder outside the ANSI code page: its variable is read in Unicode, never through
// the code page's question marks.
TEST_F(FilesTest, DriveFolderOutsideTheAnsiCodePageIsFound) {
  const std::filesystem::path folder = std::filesystem::u8path(Host("Caf\xc3\xa9 \xe6\x8e\xb2"));
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  std::ofstream(folder / "f.txt", std::ios::binary).put('x');
  ASSERT_TRUE(SetEnvironmentVariableW(L"TABUL_DRIVE_Y", folder.c_str()));
  NewRun();
  EXPECT_EQ(Found("Y:\\F.TXT", 0x20), "f.txt");
  EXPECT_EQ(OpenRead("Y:\\F.TXT"), 0);
  SetEnvironmentVariableW(L"TABUL_DRIVE_Y", nullptr);
}
#endif

TEST_F(FilesTest, UnmappedDriveAndNamesThatNameNothing) {
  unsetenv("TABUL_DRIVE_Q");
  setenv("TABUL_DRIVE_R", "", 1);
  Folder("sub");
  // An unmapped drive has no folders; a name ending in a separator names nothing.
  struct {
    const char* name;
    int missing;
  } const cases[] = {
      {"Q:\\F.TXT", kDosPathNotFound}, {"q:f.txt", kDosPathNotFound},
      {"R:\\F.TXT", kDosPathNotFound}, {"X:\\sub\\", kDosFileNotFound},
      {"X:\\", kDosFileNotFound},      {"X:", kDosFileNotFound},
  };
  for (const auto& c : cases) {
    int err = 0;
    Found(c.name, 0x3F, &err);
    EXPECT_EQ(err, c.missing) << c.name;
    EXPECT_LT(FileAttributes(c.name), 0) << c.name;
    EXPECT_EQ(OpenRead(c.name), c.missing) << c.name;
    EXPECT_EQ(CreateEmpty(c.name), kDosPathNotFound) << c.name;
  }
  unsetenv("TABUL_DRIVE_R");
  EXPECT_EQ(Entries("sub"), std::vector<std::string>{});
  // Names no DOS file could have are refused, not created.
  EXPECT_EQ(CreateEmpty("X:\\sub\\*.HMN"), kDosPathNotFound);
  EXPECT_EQ(CreateEmpty(std::string_view("X:\\sub\\a\0b", 10)), kDosPathNotFound);
  EXPECT_EQ(Entries("sub"), std::vector<std::string>{});
}

TEST_F(FilesTest, ErrorNumbers) {
  TABUL_SKIP_ON_WINDOWS("FIFOs nor symbolic links for a test to make");
  Put("plain.txt", "p");
  Put("ro.txt", "r");
  ReadOnly("ro.txt");
  Folder("sub");
  ASSERT_EQ(mkfifo(Host("fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("loop", Host("loop").c_str()), 0);
  ASSERT_EQ(symlink("fifo", Host("fifolink").c_str()), 0);
  ASSERT_EQ(symlink("sub/target", Host("dangling").c_str()), 0);
  std::string longName = "X:\\" + std::string(300, 'n');

  struct {
    const char* what;
    int err;
    int expected;
  } const cases[] = {
      {"open a missing file", OpenRead("X:\\MISSING.TXT"), kDosFileNotFound},
      {"open in a missing folder", OpenRead("X:\\NOPE\\A.TXT"), kDosPathNotFound},
      {"open below a file", OpenRead("X:\\PLAIN.TXT\\A.TXT"), kDosPathNotFound},
      {"open a folder", OpenRead("X:\\SUB"), kDosAccessDenied},
      {"open a FIFO", OpenRead("X:\\FIFO"), kDosAccessDenied},
      {"open a link to a FIFO", OpenRead("X:\\FIFOLINK"), kDosAccessDenied},
      {"open a looping link", OpenRead("X:\\LOOP"), kDosPathNotFound},
      {"open a character device", OpenRead("/dev/zero"), kDosAccessDenied},
      {"open a device as records", OpenRecords("/dev/zero"), kDosAccessDenied},
      {"create over a device", CreateEmpty("/dev/null"), kDosAccessDenied},
      {"append to a device", Append("/dev/null", "x"), kDosAccessDenied},
      {"open a name too long", OpenRead(longName), kDosPathNotFound},
      {"create a name too long", CreateEmpty(longName), kDosPathNotFound},
      {"create in a missing folder", CreateEmpty("X:\\NOPE\\A.TXT"), kDosPathNotFound},
      {"create over a folder", CreateEmpty("X:\\SUB"), kDosAccessDenied},
      {"create over a FIFO", CreateEmpty("X:\\FIFO"), kDosAccessDenied},
      {"create over read-only", CreateEmpty("X:\\RO.TXT"), kDosAccessDenied},
      {"create through a dangling link", CreateEmpty("X:\\dangling"), kDosAccessDenied},
      {"append to read-only", Append("X:\\RO.TXT", "x"), kDosAccessDenied},
      {"append to a missing file", Append("X:\\MISSING.TXT", "x"), kDosFileNotFound},
      {"append to a folder", Append("X:\\SUB", "x"), kDosAccessDenied},
      {"erase read-only", FileErase("X:\\RO.TXT"), kDosAccessDenied},
      {"erase a folder", FileErase("X:\\SUB"), kDosAccessDenied},
      {"erase a missing file", FileErase("X:\\MISSING.TXT"), kDosFileNotFound},
      {"erase in a missing folder", FileErase("X:\\NOPE\\A"), kDosPathNotFound},
  };
  for (const auto& c : cases) EXPECT_EQ(c.err, c.expected) << c.what;
  // The refusals changed nothing.
  EXPECT_EQ(Content("ro.txt"), "r");
  EXPECT_EQ(FileAttributes("X:\\SUB"), kAttrDirectory);
  EXPECT_EQ(Entries("sub"), std::vector<std::string>{});  // nothing made at the link's target
  EXPECT_EQ(FileErase("X:\\PLAIN.TXT"), 0);
  EXPECT_EQ(FileAttributes("X:\\plain.txt"), -1);
}

// A name cut to 255 characters names no file, not even the one its first 255 characters name.
TEST_F(FilesTest, CutNamesNameNoFile) {
  const std::string folder(120, 'x');
  Folder(folder);
  const std::string dosFolder = "X:\\" + folder + "\\";
  // The name cut to 255 characters, and a file planted under exactly that name.
  const std::string longName = dosFolder + std::string(300 - dosFolder.size(), 'y');
  const std::string planted = longName.substr(dosFolder.size(), 255 - dosFolder.size());
  Put(folder + "/" + planted, "planted\r\n");
  const DosText cut(longName);
  ASSERT_TRUE(cut.cut);
  const DosText joined = Join(DosText(longName.substr(0, 250)), ".CBS.TXT");
  ASSERT_TRUE(joined.cut);
  ASSERT_EQ(FileAttributes(DosText(dosFolder + planted)), 0) << "the planted file is there";

  // Every operation, with what it gives for a name that names no file.
  using Operation = std::function<int(FileName)>;
  const struct {
    const char* what;
    Operation run;
    int expected;
  } operations[] = {
      {"FindFirst",
       [](FileName n) {
         std::string s;
         return FindFirst(n, kAttrAnyFile, &s);
       },
       kDosPathNotFound},
      {"FindEvery",
       [](FileName n) {
         std::vector<std::string> v;
         return FindEvery(n, 0, &v);
       },
       kDosPathNotFound},
      {"FileAttributes", [](FileName n) { return FileAttributes(n); }, -1},
      {"TextOpenRead",
       [](FileName n) {
         TextFile f;
         return TextOpenRead(&f, n);
       },
       kDosPathNotFound},
      {"TextCreate",
       [](FileName n) {
         TextFile f;
         return TextCreate(&f, n);
       },
       kDosPathNotFound},
      {"TextCreateStaged",
       [](FileName n) {
         TextFile f;
         return TextCreateStaged(&f, n);
       },
       kDosPathNotFound},
      {"TextAppend",
       [](FileName n) {
         TextFile f;
         return TextAppend(&f, n);
       },
       kDosPathNotFound},
      {"RecordOpenRead",
       [](FileName n) {
         RecordFile r;
         return RecordOpenRead(&r, n, 4);
       },
       kDosPathNotFound},
      {"FileErase", [](FileName n) { return FileErase(n); }, kDosPathNotFound},
      {"FileRename", [](FileName n) { return FileRename(n, "OTHER"); }, kDosPathNotFound},
      {"FileCreateEmptyOver", [](FileName n) { return FileCreateEmptyOver(n); }, kDosPathNotFound},
      {"LookBeforeErase", [](FileName n) { return LookBeforeErase(n).error; }, kDosPathNotFound},
      {"FolderOfMayChange", [](FileName n) { return int{FolderOfMayChange(n)}; }, 0},
      {"StagedWaitsElsewhere", [](FileName n) { return int{StagedWaitsElsewhere(n)}; }, 0},
      {"InspectEntry",
       [](FileName n) {
         EntryFacts e;
         return InspectEntry(n, &e);
       },
       kDosPathNotFound},
      {"MatchAll",
       [](FileName n) {
         std::vector<MatchedEntry> v;
         return MatchAll(n, &v);
       },
       kDosPathNotFound},
      {"FindCaseTwins (quiet)",
       [](FileName n) {
         std::vector<CaseTwins> v;
         return FindCaseTwins(n, false, &v);
       },
       0},
  };
  for (const DosText& name : {cut, joined}) {
    EXPECT_TRUE(FileNameTooLong(name));
    for (const auto& op : operations) EXPECT_EQ(op.run(name), op.expected) << op.what;
    EXPECT_EQ(StagedCommit(), kDosOk);
  }
  EXPECT_FALSE(FileNameTooLong(DosText(dosFolder + planted)));
  EXPECT_EQ(Content(folder + "/" + planted), "planted\r\n");
  EXPECT_EQ(Entries(folder), std::vector<std::string>{planted});
}

// The files kept from run to run are named by host settings, which no bounded text holds: a
// name past 255 characters is taken whole.
TEST_F(FilesTest, KeptFilesTakeLongNamesWhole) {
  const std::string folder(200, 'k');
  // Made by the host layer: the C library's mkdir on Windows stops at 260 characters, and a
  // build folder a little deeper puts this one past them.
  ASSERT_EQ(HostMakeFolders(Host(folder)), kDosOk);
  const std::string name = Host(folder + "/" + std::string(100, 'h') + ".csv");
  ASSERT_GT(name.size(), 255u);
  ASSERT_EQ(JournaledAppend(name, "head", "line\n", 0), kDosOk);
  BlockSource source;
  ASSERT_EQ(OpenJournaledToRead(name, 0, &source), kDosOk);
  const int64_t size = source.size;
  CloseBlockSource(&source);
  EXPECT_EQ(size, 10);
}

// A file is read up to the size it had when it was opened, and a failed read is a read error.
TEST_F(FilesTest, ReadsEndAtTheSizeWhenOpened) {
  Put("grows.txt", "one\r\ntwo");
  TextFile f;
  ASSERT_EQ(TextOpenRead(&f, "X:\\GROWS.TXT"), 0);
  RecordFile r;
  ASSERT_EQ(RecordOpenRead(&r, "X:\\GROWS.TXT", 8), 0);
  {
    std::ofstream more(Host("grows.txt"), std::ios::binary | std::ios::app);
    more << std::string(40000, 'm') << "\r\nthree\r\n";
  }
  DosText line;
  std::vector<std::string> lines;
  for (bool eof = false; TextEof(&f, &eof) == 0 && !eof && lines.size() < 10;) {
    ASSERT_EQ(TextReadLine(&f, &line), 0);
    lines.push_back(line.str());
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(TextClose(&f), 0);
  char record[8];
  EXPECT_EQ(RecordRead(&r, record), 0);
  EXPECT_EQ(RecordRead(&r, record), kDosReadPastEnd) << "the record past the size at the open";
  EXPECT_EQ(RecordClose(&r), 0);
}

TEST_F(FilesTest, FilesThatReadForEverEndAndReadErrorsAre100) {
  TABUL_SKIP_ON_WINDOWS("/proc, and a folder opened as a file, are POSIX's");
  // A plain file of size 0 that gives bytes for ever.
  const char* endless = "/proc/self/pagemap";
  if (access(endless, R_OK) != 0) GTEST_SKIP() << endless << " is not readable";
  TextFile f;
  ASSERT_EQ(TextOpenRead(&f, endless), 0);
  bool eof = false;
  EXPECT_EQ(TextEof(&f, &eof), 0);
  EXPECT_TRUE(eof);
  EXPECT_EQ(TextClose(&f), 0);
  RecordFile r;
  ASSERT_EQ(RecordOpenRead(&r, endless, 8), 0);
  char record[8];
  EXPECT_EQ(RecordRead(&r, record), kDosReadPastEnd);
  EXPECT_EQ(RecordClose(&r), 0);

  // A read that the host refuses (a folder: EISDIR) is a read error, not a failed write.
  Folder("sub");
  int fd = open(Host("sub").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  TextStart(&f, fd, false, 100);
  int length = 0;
  char buf[16];
  EXPECT_EQ(TextReadLine(&f, buf, sizeof buf, &length), kDosReadPastEnd);
  RecordFile folder{fd, 4, 0, 100};
  EXPECT_EQ(RecordRead(&folder, record), kDosReadPastEnd);
  close(fd);
}

TEST_F(FilesTest, ClosedFilesFailWith103) {
  Put("a.txt", "a\r\n");
  TextFile f;
  char c;
  int length = 0;
  bool eof = false;
  EXPECT_EQ(TextReadLine(&f, &c, 1, &length), kDosFileNotOpen);
  EXPECT_EQ(TextEof(&f, &eof), kDosFileNotOpen);
  EXPECT_EQ(TextWrite(&f, "x"), kDosFileNotOpen);
  EXPECT_EQ(TextClose(&f), kDosFileNotOpen);
  ASSERT_EQ(TextOpenRead(&f, "X:\\A.TXT"), 0);
  EXPECT_EQ(TextWriteLn(&f, "x"), kDosFileNotOpen);  // open for reading only
  EXPECT_EQ(TextClose(&f), 0);
  EXPECT_EQ(TextClose(&f), kDosFileNotOpen);
  ASSERT_EQ(TextCreate(&f, "X:\\B.TXT"), 0);
  EXPECT_EQ(TextEof(&f, &eof), kDosFileNotOpen);  // open for writing only
  EXPECT_EQ(TextReadLine(&f, &c, 1, &length), kDosFileNotOpen);
  EXPECT_EQ(TextClose(&f), 0);

  RecordFile r;
  int32_t count = 0;
  EXPECT_EQ(RecordRead(&r, &c), kDosFileNotOpen);
  EXPECT_EQ(RecordCount(&r, &count), kDosFileNotOpen);
  EXPECT_EQ(RecordClose(&r), kDosFileNotOpen);
}

// Opens `name` until the host runs out of descriptors; exits with the error met.
[[noreturn]] void OpenUntilRefused(const char* name) {
  rlimit few{};
  few.rlim_cur = few.rlim_max = 16;
  setrlimit(RLIMIT_NOFILE, &few);
  static RecordFile files[32];
  int err = 0;
  for (RecordFile& r : files)
    if ((err = RecordOpenRead(&r, name, 1)) != 0) break;
  std::_Exit(err);
}

TEST_F(FilesTest, TooManyOpenFilesIs4) {
  TABUL_SKIP_ON_WINDOWS("limit on open files for a test to set");
  Put("a.txt", "a");
  EXPECT_EXIT(OpenUntilRefused("X:\\A.TXT"), ::testing::ExitedWithCode(kDosTooManyOpenFiles), "");
}

// Writes past a file size limit of 100 bytes; exits with the error the writes report.
[[noreturn]] void WritePastSizeLimit(const char* name) {
  rlimit small{};
  small.rlim_cur = small.rlim_max = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  TextFile f;
  int err = TextCreate(&f, name);
  if (!err) err = TextWrite(&f, std::string(3 * kFileBufferSize, 'x'));
  int closeErr = TextClose(&f);
  std::_Exit(err ? err : closeErr);
}

// Under the same limit, a short line stays in the buffer and its failure comes with the close;
// exits 0 when the write succeeded and the close reported 101.
[[noreturn]] void FailAtClose(const char* name) {
  rlimit none{};
  setrlimit(RLIMIT_FSIZE, &none);
  TextFile f;
  int err = TextCreate(&f, name);
  if (!err) err = TextWriteLn(&f, "buffered");
  std::_Exit(err == 0 && TextClose(&f) == kDosWriteFailed ? 0 : 1);
}

TEST_F(FilesTest, FileSizeLimitIsAWriteFailureNotASignal) {
  TABUL_SKIP_ON_WINDOWS("file size limits");
  // A fresh process, so that nothing earlier has set the signal aside already.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(WritePastSizeLimit("X:\\BIG.TXT"), ::testing::ExitedWithCode(kDosWriteFailed), "");
  EXPECT_EXIT(FailAtClose("X:\\SMALL.TXT"), ::testing::ExitedWithCode(0), "");
}

TEST_F(FilesTest, LineEnds) {
  std::string longLine(kFileBufferSize - 1, 'x');  // its CR LF straddles the buffer's end
  struct {
    std::string content;
    int max;
    std::vector<std::string> lines;
  } const cases[] = {
      {"a\r\nb\r\n", 255, {"a", "b"}},
      {"a\nb\n", 255, {"a", "b"}},
      {"a\rb\r", 255, {"a", "b"}},
      {"a\r\nb", 255, {"a", "b"}},
      {"a\r\n\r\nb\n", 255, {"a", "", "b"}},
      {"a\n\rb", 255, {"a", "", "b"}},
      {"\r\n", 255, {""}},
      {"", 255, {}},
      {"a\x1a"
       "b\r\nc\r\n",
       255,
       {"a"}},
      {"a\r\n\x1a\r\n", 255, {"a"}},
      {"\x1a", 255, {}},
      {"a\r\x1a", 255, {"a"}},
      {std::string("n\0l\r\n", 5), 255, {std::string("n\0l", 3)}},
      {"abcdef\r\nxy\r\nlonger\n", 3, {"abc", "xy", "lon"}},
      {longLine + "\r\nz", 255, {std::string(255, 'x'), "z"}},
      {longLine + "\rz", kFileBufferSize, {longLine, "z"}},
      {"abc\r\n", 0, {""}},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string name = "t" + std::to_string(n++);
    Put(name, c.content);
    EXPECT_EQ(ReadLines("X:\\" + name, c.max), c.lines) << name;
  }
}

TEST_F(FilesTest, TextEofAtEndMark) {
  struct {
    std::string content;
    bool eofAtStart;
  } const cases[] = {{"", true}, {"\x1a tail", true}, {"a", false}, {"\r\n", false}};
  for (const auto& c : cases) {
    Put("e.txt", c.content);
    TextFile f;
    bool eof = !c.eofAtStart;
    ASSERT_EQ(TextOpenRead(&f, "X:\\E.TXT"), 0);
    EXPECT_EQ(TextEof(&f, &eof), 0);
    EXPECT_EQ(eof, c.eofAtStart) << c.content;
    (void)TextClose(&f);  // only read
  }
}

TEST_F(FilesTest, AppendRemovesTheEndMarkTail) {
  std::string farMark = "\x1a" + std::string(200, 'y');
  std::string edge = "\x1a" + std::string(127, 'y');  // the mark is the 128th byte from the end
  struct {
    std::string before;
    std::string after;
  } const cases[] = {
      {"old\r\n\x1a", "old\r\nnew\r\n"},
      {"old\r\n", "old\r\nnew\r\n"},
      {"", "new\r\n"},
      {"a\x1a"
       "b\x1a"
       "c",
       "anew\r\n"},
      {farMark, farMark + "new\r\n"},
      {edge, "new\r\n"},
      {"z" + edge, "znew\r\n"},
  };
  for (const auto& c : cases) {
    Put("log.err", c.before);
    EXPECT_EQ(Append("X:\\LOG.ERR", "new"), 0);
    EXPECT_EQ(Content("log.err"), c.after);
  }
}

TEST_F(FilesTest, RecordFiles) {
  Put("r.dat", "aaaabbbbccccdd");
  RecordFile r;
  ASSERT_EQ(RecordOpenRead(&r, "X:\\R.DAT", 4), 0);
  int32_t count = -1;
  EXPECT_EQ(RecordCount(&r, &count), 0);
  EXPECT_EQ(count, 3);
  char record[4];
  for (const char* expected : {"aaaa", "bbbb", "cccc"}) {
    ASSERT_EQ(RecordRead(&r, record), 0);
    EXPECT_EQ(std::string(record, 4), expected);
  }
  EXPECT_EQ(RecordRead(&r, record), kDosReadPastEnd);
  EXPECT_EQ(RecordRead(&r, record), kDosReadPastEnd);
  EXPECT_EQ(RecordClose(&r), 0);

  Put("empty.dat", "");
  ASSERT_EQ(RecordOpenRead(&r, "X:\\EMPTY.DAT", 128), 0);
  EXPECT_EQ(RecordCount(&r, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(RecordRead(&r, record), kDosReadPastEnd);
  EXPECT_EQ(RecordClose(&r), 0);

  EXPECT_EQ(RecordOpenRead(&r, "X:\\MISSING.DAT", 4), kDosFileNotFound);
  EXPECT_EQ(RecordOpenRead(&r, "X:\\R.DAT", 0), kDosAccessDenied);
  Folder("d");
  EXPECT_EQ(RecordOpenRead(&r, "X:\\D", 4), kDosAccessDenied);
}

TEST_F(FilesTest, HostPathOfMissingNameJoinsTheFoundFolder) {
  Folder("Area");
  std::string host;
  EXPECT_EQ(HostPathOf("X:\\AREA\\NEW.TXT", &host), 0);
  EXPECT_EQ(host, Host("Area/NEW.TXT"));
  EXPECT_EQ(HostPathOf("X:\\NOPE\\NEW.TXT", &host), kDosPathNotFound);
}

TEST_F(FilesTest, SearchesStayInStepWithCreateAndErase) {
  Folder("area");
  Put("area/5.HMN", "");
  Put("area/17.HMN", "");
  int err = 0;
  // Erasing whatever comes first until nothing is left, as the marker loop does.
  for (int pass = 0; pass < 3; ++pass) {
    std::string first = Found("X:\\AREA\\*.HMN", 0x3F, &err);
    if (err) break;
    EXPECT_EQ(FileErase("X:\\AREA\\" + first), 0) << first;
  }
  EXPECT_EQ(err, kDosFileNotFound);
  EXPECT_EQ(CreateEmpty("X:\\AREA\\9.HMN"), 0);
  EXPECT_EQ(Found("X:\\AREA\\*.HMN", 0x3F), "9.HMN");
  EXPECT_EQ(Found("X:\\area\\9.hmn", 0x3F), "9.HMN");
  EXPECT_EQ(Entries("area"), std::vector<std::string>{"9.HMN"});
}

TEST_F(FilesTest, KeptListingServesTheRunAndAStaleOneLosesNothing) {
  Folder("big");
  for (int i = 0; i < 50; ++i) OutsidePut("big/f" + std::to_string(i), "");
  OutsidePut("big/gone", "");
  EXPECT_EQ(Found("X:\\BIG\\F7", 0x20), "f7");
  long reads = DirCacheStatsNow().folderReads;
  EXPECT_EQ(Found("X:\\big\\F8", 0x20), "f8");
  EXPECT_EQ(Found("X:\\big\\?9", 0x20), "f9");
  EXPECT_EQ(CreateEmpty("X:\\BIG\\1.HMN"), 0);
  EXPECT_EQ(Found("X:\\big\\*.hmn", 0x20), "1.HMN");
  EXPECT_EQ(FileErase("X:\\BIG\\1.HMN"), 0);
  EXPECT_EQ(DirCacheStatsNow().folderReads, reads) << "the run's own changes need no reading";

  // Another program changes the folder during the run.
  ASSERT_EQ(unlink(Host("big/gone").c_str()), 0);
  // The listing answers for a plain file by its type; what opens it, or needs more than its
  // type, meets its absence, and the folder is then read afresh.
  EXPECT_EQ(Found("X:\\BIG\\GONE", 0x20), "gone");
  EXPECT_EQ(OpenRead("X:\\BIG\\GONE"), kDosFileNotFound);
  EXPECT_LT(FileAttributes("X:\\BIG\\GONE"), 0);
  int err = 0;
  Found("X:\\BIG\\GONE", 0x20, &err);
  EXPECT_EQ(err, kDosFileNotFound) << "a listed name found gone is looked up afresh";
  ASSERT_EQ(unlink(Host("big/f3").c_str()), 0);
  EXPECT_EQ(FileErase("X:\\BIG\\f3"), kDosFileNotFound);
  OutsidePut("big/2.HMN", "made meanwhile");
  EXPECT_EQ(CreateEmpty("X:\\BIG\\2.HMN"), 0) << "a create meets the file and empties it";
  EXPECT_EQ(Content("big/2.HMN"), "");
  // A name added meanwhile may go unseen in this run; the next one finds it.
  OutsidePut("big/New", "");
  NewRun();
  EXPECT_EQ(Found("X:\\big\\NEW", 0x20), "New");
  std::vector<std::string> left = Entries("big");
  EXPECT_EQ(left.size(), 51u);  // f0..f49 without f3, 2.HMN and New
}

TEST_F(FilesTest, FoldersFoundCaseBlindServeLaterNamesAndANewRunLooksAfresh) {
  Folder("area");
  Put("area/f.txt", "one");
  Put("area/g.txt", "two");
  std::string host;
  ASSERT_EQ(HostPathOf("X:\\AREA\\F.TXT", &host), 0);
  EXPECT_EQ(host, Host("area/f.txt"));
  ASSERT_EQ(HostPathOf("X:\\AREA\\G.TXT", &host), 0);
  EXPECT_EQ(host, Host("area/g.txt"));
  // Rebuilt between runs, the folder is found where it is now (the run before ended: Windows
  // erases no folder that a run still reads).
  LookupReset();
  std::filesystem::remove_all(Host("area"));
  Folder("Area");
  Put("Area/f.txt", "three");
  ASSERT_EQ(HostPathOf("X:\\AREA\\F.TXT", &host), 0);
  EXPECT_EQ(host, Host("Area/f.txt"));
  if (!testsupport::kHostHasCaseTwins) return;
  // A folder spelt exactly as written always wins.
  Folder("AREA");
  Put("AREA/f.txt", "four");
  ASSERT_EQ(HostPathOf("X:\\AREA\\F.TXT", &host), 0);
  EXPECT_EQ(host, Host("AREA/f.txt"));
}

TEST_F(FilesTest, NameAskedAgainGetsTheAnswerOfNowAfterTheRunsOwnChanges) {
  Folder("area");
  Put("area/ctl", "record");
  // Whether it is there, then opening it: the same answer both times.
  EXPECT_EQ(Found("X:\\AREA\\CTL", 0x20), "ctl");
  RecordFile record;
  ASSERT_EQ(RecordOpenRead(&record, "X:\\AREA\\CTL", 6), 0);
  EXPECT_EQ(RecordClose(&record), 0);
  // The run's own erase and create are seen by the next question about the name.
  EXPECT_EQ(FileErase("X:\\AREA\\CTL"), 0);
  int err = 0;
  Found("X:\\AREA\\CTL", 0x20, &err);
  EXPECT_EQ(err, kDosFileNotFound);
  EXPECT_EQ(CreateEmpty("X:\\AREA\\CTL"), 0);
  EXPECT_EQ(Found("X:\\AREA\\CTL", 0x20), "CTL");
  // A folder found case-blind by its name is the folder of the names below it.
  EXPECT_EQ(Found("X:\\AREA", 0x10), "area");
  std::string host;
  ASSERT_EQ(HostPathOf("X:\\AREA\\CTL", &host), 0);
  EXPECT_EQ(host, Host("area/CTL"));
  // The same name on a drive mapped elsewhere is another name.
  testsupport::TempFolder other("files");
  ASSERT_EQ(mkdir((other.path + "/AREA").c_str(), 0755), 0);
  testsupport::WriteFile(other.path + "/AREA/CTL", "");
  setenv("TABUL_DRIVE_X", other.path.c_str(), 1);
  LookupReset();  // the mapping is read once per run
  ASSERT_EQ(HostPathOf("X:\\AREA\\CTL", &host), 0);
  EXPECT_EQ(host, other.path + "/AREA/CTL");
}

// A run goes through the area folders of one parent in turn: once one is read, the next is read
// at its first question. Every kind of entry in the next one's place gets the answer a lone
// question about it gets, and the names in a folder read so need no further reading.
TEST_F(FilesTest, FoldersOfOneParentReadInTurnAnswerAsAskedAlone) {
  Folder("MSG");
  Folder("MSG/A1");
  Put("MSG/A1/1.HMN", "");
  Folder("MSG/FOLDER");
  Put("MSG/FOLDER/CTL", "record");
  Put("MSG/FOLDER/7.HMN", "");
  Put("MSG/FILE", "");
  Folder("MSG/lower");
  Put("MSG/lower/ctl", "");
  Folder("MSG/TWIN");
  Put("MSG/TWIN/CTL", "");
  Folder("MSG/MIXED");
  for (int i = 0; i < 40; ++i) Put("MSG/MIXED/F" + std::to_string(i), "");
  Put("MSG/MIXED/ctl", "");
  const bool posix = testsupport::kHostHasPermissionBits;
  if (posix) {
    ASSERT_EQ(symlink("nowhere", Host("MSG/DANGLING").c_str()), 0);
    ASSERT_EQ(symlink("FOLDER", Host("MSG/LINKED").c_str()), 0);
  }
  if (testsupport::kHostHasCaseTwins) {
    Folder("MSG/twin");
    Put("MSG/twin/CTL", "");
    Folder("MSG/BOTH");
    Put("MSG/BOTH/ctl", "");
    Put("MSG/BOTH/CTL", "");
  }
  struct {
    const char* name;
    int err;            // of FindFirst(name, 0x10)
    const char* found;  // what it finds
    const char* ctl;    // the host path of its CTL, "" for none
    bool needsHost;
  } const cases[] = {
      {"X:\\MSG\\FOLDER", 0, "FOLDER", "MSG/FOLDER/CTL", false},
      {"X:\\MSG\\FILE", 0, "FILE", "", false},
      {"X:\\MSG\\LOWER", 0, "lower", "MSG/lower/ctl", false},
      {"X:\\MSG\\MISSING", kDosFileNotFound, "", "", false},
      {"X:\\MSG\\TWIN", 0, "TWIN", "MSG/TWIN/CTL", false},
      {"X:\\MSG\\DANGLING", kDosFileNotFound, "", "", true},
      {"X:\\MSG\\LINKED", 0, "LINKED", "MSG/LINKED/CTL", true},
      {"X:\\MSG\\MIXED", 0, "MIXED", "MSG/MIXED/ctl", false},
      {"X:\\MSG\\BOTH", 0, "BOTH", "MSG/BOTH/CTL", true},
  };
  for (const auto& c : cases) {
    if (c.needsHost && !posix) continue;
    SCOPED_TRACE(c.name);
    for (bool inTurn : {false, true}) {
      NewRun();
      if (inTurn) {
        ASSERT_EQ(Found("X:\\MSG\\A1\\*.HMN", kAttrAnyFile), "1.HMN");
      }
      const long reads = DirCacheStatsNow().folderReads;
      int err = -1;
      EXPECT_EQ(Found(c.name, kAttrDirectory, &err), c.found);
      EXPECT_EQ(err, c.err);
      const std::string ctl = std::string(c.name) + "\\CTL";
      std::string host;
      EXPECT_EQ(HostPathOf(ctl, &host), *c.ctl ? 0 : kDosPathNotFound);
      if (*c.ctl) {
        EXPECT_EQ(host, Host(c.ctl));
        EXPECT_EQ(OpenRecords(ctl), 0);
      }
      if (inTurn && *c.ctl && c.name != std::string("X:\\MSG\\LOWER")) {
        Found(std::string(c.name) + "\\*.HMN", kAttrAnyFile, &err);
        EXPECT_EQ(DirCacheStatsNow().folderReads, reads + 1) << "the folder is read once";
      }
    }
  }
  // The run's own marker in a folder read so is seen at once.
  NewRun();
  ASSERT_EQ(Found("X:\\MSG\\A1\\*.HMN", kAttrAnyFile), "1.HMN");
  ASSERT_EQ(Found("X:\\MSG\\FOLDER", kAttrDirectory), "FOLDER");
  EXPECT_EQ(FileRename("X:\\MSG\\FOLDER\\7.HMN", "8.HMN"), 0);
  EXPECT_EQ(Found("X:\\MSG\\FOLDER\\*.HMN", kAttrAnyFile), "8.HMN");
  EXPECT_EQ(Entries("MSG/FOLDER"), (std::vector<std::string>{"8.HMN", "CTL"}));
}

}  // namespace
