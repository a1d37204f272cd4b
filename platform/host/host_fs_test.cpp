// Tests of the host file calls and the DOS errors they give.
#include "platform/host/host_fs.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/dos_error.h"

namespace {

namespace fs = std::filesystem;

// Wine keeps names in UTF-8 on the Unix side, where a lone surrogate has no form.
bool NamesNeedWellFormedUtf16() {
#ifdef _WIN32
  // GetModuleHandleW finds a module already loaded and adds no reference, so there is nothing to
  // release. Wine's ntdll.dll exports wine_get_version and the one of Windows does not.
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
  return false;
#endif
}

// A fresh folder of the test's own; its path in the program's bytes.
struct HostFsTest : ::testing::Test {
  std::string dir;
  void SetUp() override {
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    fs::path p = fs::temp_directory_path() / ("tabul_host_fs_" + std::to_string(stamp));
    // create_directory gives false for a folder that is already there, so a clash of stamps stops
    // the test here instead of mixing two tests' files.
    ASSERT_TRUE(fs::create_directory(p));
    // Forward slashes on each host, so that At can join with "/" alone.
    dir = p.generic_string();
  }
  void TearDown() override {
    std::error_code ignored;
    // Windows does not delete a read-only file, so RO gets its write bit back before remove_all.
    // In a test without RO the error lands in `ignored`.
    fs::permissions(dir + "/RO", fs::perms::owner_write, fs::perm_options::add, ignored);
    fs::remove_all(dir, ignored);
  }
  std::string At(const std::string& name) const { return dir + "/" + name; }
  void Make(const std::string& name, std::string_view bytes) {
    HostFile f = kNoHostFile;
    // kCreateNew also checks that the name was free. A failed ASSERT leaves Make only; the calling
    // test runs on.
    ASSERT_EQ(HostOpen(At(name), HostOpenMode::kCreateNew, &f), kDosOk) << name;
    ASSERT_EQ(HostWrite(f, bytes), kDosOk);
    ASSERT_EQ(HostClose(f), kDosOk);
  }
};

TEST_F(HostFsTest, WrittenBytesReadBackWhole) {
  // The length is passed because the literal holds a zero byte, where a string built from the
  // pointer alone would end. CR LF, 1Ah and zero are the bytes a text-mode read or a C string
  // would change or stop at.
  Make("DATA", std::string("line\r\n\x1a\0end", 10));
  HostFile f = kNoHostFile;
  ASSERT_EQ(HostOpen(At("DATA"), HostOpenMode::kRead, &f), kDosOk);
  char buf[32];
  int got = -1;
  ASSERT_EQ(HostRead(f, buf, sizeof buf, &got), kDosOk);
  EXPECT_EQ(std::string(buf, got), std::string("line\r\n\x1a\0end", 10));
  // The first read left the position at the end: end of file is kDosOk with 0 bytes, not an error.
  ASSERT_EQ(HostRead(f, buf, sizeof buf, &got), kDosOk);
  EXPECT_EQ(got, 0);
  // Offset 4 skips "line", so the three bytes are CR, LF and 1Ah. Offset 99 lies beyond the 10
  // bytes and again gives success with nothing read.
  ASSERT_EQ(HostReadAt(f, 4, buf, 3, &got), kDosOk);
  EXPECT_EQ(std::string(buf, got), "\r\n\x1a");
  ASSERT_EQ(HostReadAt(f, 99, buf, 3, &got), kDosOk);
  EXPECT_EQ(got, 0);
  ASSERT_EQ(HostClose(f), kDosOk);

  ASSERT_EQ(HostOpen(At("DATA"), HostOpenMode::kReadWrite, &f), kDosOk);
  ASSERT_EQ(HostTruncate(f, 6), kDosOk);
  // On Windows HostTruncate already leaves the position at the cut; the seek keeps the append from
  // resting on that. Six bytes stay and "more" adds four, hence 10 below.
  ASSERT_EQ(HostSeekEnd(f), kDosOk);
  ASSERT_EQ(HostWrite(f, "more"), kDosOk);
  ASSERT_EQ(HostClose(f), kDosOk);
  EXPECT_EQ(fs::file_size(At("DATA")), 10u);
  HostEntry opened;
  ASSERT_EQ(HostOpen(At("DATA"), HostOpenMode::kTruncate, &f, &opened), kDosOk);
  // The entry tells the size after the cut, not the 10 bytes found on opening. On Windows the
  // information is read before SetEndOfFile, so HostOpen puts the 0 in itself.
  EXPECT_EQ(opened.size, 0);
  ASSERT_EQ(HostWrite(f, "new"), kDosOk);
  ASSERT_EQ(HostClose(f), kDosOk);
  EXPECT_EQ(fs::file_size(At("DATA")), 3u);
}

TEST_F(HostFsTest, EntriesAndOpenFailures) {
  Make("FILE", "x");
  Make("RO", "x");
  // All three write bits go, which on Windows becomes the read-only attribute. Reading is still
  // allowed, so the RO row expects kDosOk on opening.
  fs::permissions(At("RO"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  fs::create_directory(At("SUB"));
  struct {
    std::string name;
    bool exists, folder, opensAsFile, readOnly;
    int openError;  // opening for reading; -1 where the hosts differ
  } const cases[] = {
      {"FILE", true, false, true, false, kDosOk},
      {"RO", true, false, true, true, kDosOk},
      {"SUB", true, true, false, false, kDosAccessDenied},
      {"MISSING", false, false, false, false, kDosFileNotFound},
      {"NOFOLDER/FILE", false, false, false, false, -1},
  };
  for (const auto& c : cases) {
    HostEntry e;
    // A missing name is an answer, not a failure: kDosOk with `exists` false, even where its
    // folder is missing too.
    ASSERT_EQ(HostStat(At(c.name), &e), kDosOk) << c.name;
    EXPECT_EQ(e.exists, c.exists) << c.name;
    EXPECT_EQ(e.folder, c.folder) << c.name;
    EXPECT_EQ(e.opensAsFile, c.opensAsFile) << c.name;
    EXPECT_EQ(e.readOnly, c.readOnly) << c.name;
    EXPECT_FALSE(e.system) << c.name;
    HostFile f = kNoHostFile;
    int err = HostOpen(At(c.name), HostOpenMode::kRead, &f);
    if (c.openError >= 0) {
      EXPECT_EQ(err, c.openError) << c.name;
    }
    if (err == kDosOk) (void)HostClose(f);  // only opened
  }
  // A file on the way: POSIX tells so, Windows merely finds nothing.
  HostEntry e;
  int below = HostStat(At("FILE/BELOW"), &e);
  EXPECT_TRUE(below == kDosPathNotFound || (below == kDosOk && !e.exists)) << below;
  HostFile f = kNoHostFile;
  EXPECT_EQ(HostOpen(At("FILE"), HostOpenMode::kCreateNew, &f), kDosFileExists);
  // Just some error is asked for, as with the -1 row above: which code a missing folder gives is
  // left to the host.
  EXPECT_NE(HostOpen(At("NOFOLDER/NEW"), HostOpenMode::kCreateNew, &f), kDosOk);

  // HostErase is for files; a folder is refused, even an empty one like SUB.
  EXPECT_EQ(HostErase(At("SUB")), kDosAccessDenied);
  EXPECT_EQ(HostErase(At("MISSING")), kDosFileNotFound);
  EXPECT_EQ(HostErase(At("FILE")), kDosOk);
  EXPECT_FALSE(fs::exists(At("FILE")));
}

// Every name of `folder` through HostDirOpen and HostDirNext, in the host's order.
int ListFolder(const std::string& folder, std::vector<std::string>* names) {
  // Cleared before the open, so a caller can reuse its vector and finds it empty when the folder
  // cannot be opened.
  names->clear();
  HostDirStream* stream = nullptr;
  // A failed open hands out no stream, so there is nothing to close on this way out.
  if (int err = HostDirOpen(folder, &stream)) return err;
  std::string_view name;
  HostKind kind;
  int err = kDosOk;
  for (bool more = true; !err;) {
    err = HostDirNext(stream, &name, &kind, &more);
    // The end and an error both leave `more` false, so the loop stops before `name` is used; `err`
    // then tells the two apart for the caller.
    if (!more) break;
    // Copied at once: `name` looks into the stream's own buffer, which the next HostDirNext
    // overwrites.
    names->emplace_back(name);
  }
  HostDirClose(stream);
  return err;
}

TEST_F(HostFsTest, FoldersListTheirNamesByteForByte) {
  // UTF-8 and a lone code page 437 byte come back as they went in.
  std::vector<std::string> names = {"A", "b.TXT", ".hidden", "caf\xc3\xa9"};
  // 82h is a UTF-8 continuation byte, so without a lead byte before it the name is not valid
  // UTF-8.
  if (!NamesNeedWellFormedUtf16()) names.push_back("\x82T");
  for (const std::string& n : names) Make(n, "");
  fs::create_directory(At("SUB"));
  std::vector<std::string> listed;
  ASSERT_EQ(ListFolder(dir, &listed), kDosOk);
  // The host's order is not fixed, so both sides are sorted. Comparing them whole also shows that
  // "." and ".." are left out and .hidden is not.
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> expected = names;
  expected.push_back("SUB");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);

  ASSERT_EQ(ListFolder(At("SUB"), &listed), kDosOk);
  EXPECT_TRUE(listed.empty());
  EXPECT_EQ(ListFolder(At("MISSING"), &listed), kDosPathNotFound);
  // Listing a file is told as a missing path. On Windows the search for "A\*" fails with
  // ERROR_DIRECTORY, which HostDirOpen maps to the same error as a missing folder.
  EXPECT_EQ(ListFolder(At("A"), &listed), kDosPathNotFound);
}

// A folder of more names than one read of the host brings: each comes once, across the reads,
// and two folders read at once keep their places apart.
TEST_F(HostFsTest, LargeFoldersListEveryNameOnceAndStreamsStayApart) {
  fs::create_directory(At("BIG"));
  std::vector<std::string> expected;
  for (int i = 0; i < 3000; ++i) {
    // Names of 28 to 31 characters, about 92,000 in all.
    std::string n = "ENTRY-WITH-A-LONG-NAME-" + std::to_string(i) + ".DAT";
    Make("BIG/" + n, "");
    expected.push_back(n);
  }
  // Text order is not the order of creation: "...-10.DAT" sorts before "...-2.DAT".
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> listed;
  ASSERT_EQ(ListFolder(At("BIG"), &listed), kDosOk);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, expected);

  Make("ONE", "");
  HostDirStream *big = nullptr, *small = nullptr;
  ASSERT_EQ(HostDirOpen(At("BIG"), &big), kDosOk);
  ASSERT_EQ(HostDirOpen(dir, &small), kDosOk);
  std::string_view name;
  HostKind kind;
  bool more = false;
  std::vector<std::string> fromBig, fromSmall;
  for (;;) {
    ASSERT_EQ(HostDirNext(big, &name, &kind, &more), kDosOk);
    if (!more) break;
    fromBig.emplace_back(name);
    // True at sizes 1, 1001 and 2001, so `small` is asked three times: for its two names and then
    // for its end. That end sets the shared `more` to false, which does no harm because the next
    // pass sets it from `big` before testing it.
    if (fromBig.size() % 1000 == 1) {
      ASSERT_EQ(HostDirNext(small, &name, &kind, &more), kDosOk);
      if (more) fromSmall.emplace_back(name);
    }
  }
  HostDirClose(small);
  HostDirClose(big);
  std::sort(fromBig.begin(), fromBig.end());
  EXPECT_EQ(fromBig, expected);
  std::sort(fromSmall.begin(), fromSmall.end());
  EXPECT_EQ(fromSmall, (std::vector<std::string>{"BIG", "ONE"}));
}

TEST_F(HostFsTest, StreamedListingTellsKindsAndStopsWhereAsked) {
  Make("FILE", "");
  fs::create_directory(At("SUB"));
  HostDirStream* d = nullptr;
  ASSERT_EQ(HostDirOpen(dir, &d), kDosOk);
  std::vector<std::pair<std::string, HostKind>> seen;
  std::string_view name;
  HostKind kind;
  for (bool more = true;;) {
    ASSERT_EQ(HostDirNext(d, &name, &kind, &more), kDosOk);
    if (!more) break;
    seen.emplace_back(std::string(name), kind);
  }
  HostDirClose(d);
  std::sort(seen.begin(), seen.end());
  // A host that does not say gives kUnknown; one that says must say it right.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, "FILE");
  EXPECT_TRUE(seen[0].second == HostKind::kFile || seen[0].second == HostKind::kUnknown);
  EXPECT_EQ(seen[1].first, "SUB");
  EXPECT_TRUE(seen[1].second == HostKind::kFolder || seen[1].second == HostKind::kUnknown);

  // Closed after its first name: the rest is never read.
  ASSERT_EQ(HostDirOpen(dir, &d), kDosOk);
  // Starts false, so that the check below shows the call itself set it.
  bool more = false;
  ASSERT_EQ(HostDirNext(d, &name, &kind, &more), kDosOk);
  EXPECT_TRUE(more);
  HostDirClose(d);
  EXPECT_EQ(HostDirOpen(At("FILE"), &d), kDosPathNotFound);
  EXPECT_EQ(HostDirOpen(At("MISSING"), &d), kDosPathNotFound);
}

TEST_F(HostFsTest, OpenTellsWhatItOpenedAndFreshFilesReplaceWhole) {
  Make("DATA", "12345");
  HostFile f = kNoHostFile;
  HostEntry opened;
  ASSERT_EQ(HostOpen(At("DATA"), HostOpenMode::kRead, &f, &opened), kDosOk);
  EXPECT_TRUE(opened.exists && opened.opensAsFile && !opened.folder && !opened.system);
  EXPECT_EQ(opened.size, 5);
  ASSERT_EQ(HostClose(f), kDosOk);
  // The last argument refuses links; a plain file must still open with it. DATA is empty from here
  // on, so the 5 bytes found after the rename can come only from "fresh".
  ASSERT_EQ(HostOpen(At("DATA"), HostOpenMode::kTruncate, &f, &opened, true), kDosOk);
  EXPECT_EQ(opened.size, 0);
  ASSERT_EQ(HostClose(f), kDosOk);

  // A fresh file takes the place of a leftover, and is then put over the target in one step.
  Make("NEW", "leftover");
  // "leftover" has 8 bytes and "fresh" 5: had the old file been written over in place, its tail
  // would show in the size.
  ASSERT_EQ(HostCreateFresh(At("NEW"), nullptr, &f), kDosOk);
  ASSERT_EQ(HostWrite(f, "fresh"), kDosOk);
  ASSERT_EQ(HostClose(f), kDosOk);
  ASSERT_EQ(HostRenameOver(At("NEW"), At("DATA")), kDosOk);
  EXPECT_FALSE(fs::exists(At("NEW")));
  EXPECT_EQ(fs::file_size(At("DATA")), 5u);
  // The first rename used NEW up, so a second has no source and must fail.
  EXPECT_NE(HostRenameOver(At("NEW"), At("DATA")), kDosOk);

  std::string real;
  ASSERT_EQ(HostRealPath(At("DATA"), &real), kDosOk);
  HostEntry e;
  // Looked up rather than compared as text, since the temporary folder may itself be reached
  // through a link or a short name.
  ASSERT_EQ(HostStat(real, &e), kDosOk);
  EXPECT_TRUE(e.exists && e.opensAsFile) << real;
  EXPECT_NE(HostRealPath(At("MISSING/DATA"), &real), kDosOk);

  HostLink link;
  HostLinkOf(At("DATA"), &link);
  EXPECT_FALSE(link.link);
  EXPECT_TRUE(HostMayAccess(At("DATA"), kHostMayRead | kHostMayWrite));
  EXPECT_TRUE(HostMayAccess(dir, kHostMayWrite | kHostMaySearch));
  EXPECT_FALSE(HostMayAccess(At("MISSING"), kHostMayRead));
  // This opens the file for writing without cutting or creating it, so DATA keeps its bytes and
  // MISSING stays missing.
  EXPECT_TRUE(HostMayOpenToWrite(At("DATA")));
  EXPECT_FALSE(HostMayOpenToWrite(At("MISSING")));
  EXPECT_FALSE(HostUserName().empty());
}

TEST_F(HostFsTest, EntriesAreThereOnlyInTheSpellingTheirFolderHolds) {
  Make("Mixed.Txt", "x");
  fs::create_directory(At("Sub"));
  HostEntry e;
  ASSERT_EQ(HostStat(At("Mixed.Txt"), &e), kDosOk);
  EXPECT_TRUE(e.exists);
  // Windows itself would find the file under this spelling; HostStat compares the last component
  // with the stored name and reports the entry as absent.
  ASSERT_EQ(HostStat(At("MIXED.TXT"), &e), kDosOk);
  EXPECT_FALSE(e.exists) << "another spelling is found case-blind above, in the listing";
  ASSERT_EQ(HostStat(At("SUB"), &e), kDosOk);
  EXPECT_FALSE(e.exists);
#ifdef _WIN32
  // A drive's folder is taken as the drive mapping spells it, in any letter case.
  HostTakeDriveFolders({At("SUB/")});
  ASSERT_EQ(HostStat(At("SUB"), &e), kDosOk);
  EXPECT_TRUE(e.exists && e.folder);
  // The list is not part of the fixture, so it is emptied here lest later tests see this folder as
  // a drive's.
  HostTakeDriveFolders({});
#endif
}

TEST_F(HostFsTest, PathsBeyondTheClassicLimitWork) {
  std::string rel;
  // Eight folders of 40 letters and a slash make 328 characters, past the 260 of MAX_PATH, while
  // each single name stays well within what file systems allow.
  for (int i = 0; i < 8; ++i) rel += std::string(40, static_cast<char>('a' + i)) + "/";
  ASSERT_TRUE(fs::create_directories(fs::u8path(At(rel))));
  std::string file = At(rel + "DEEP.TXT");
  ASSERT_GT(file.size(), 300u);
  Make(rel + "DEEP.TXT", "deep");
  HostEntry e;
  ASSERT_EQ(HostStat(file, &e), kDosOk);
  EXPECT_TRUE(e.exists && e.opensAsFile);
  std::vector<std::string> listed;
  // At(rel) ends in a slash already; HostDirOpen on Windows adds a separator only where none is
  // there.
  ASSERT_EQ(ListFolder(At(rel), &listed), kDosOk);
  EXPECT_EQ(listed, std::vector<std::string>{"DEEP.TXT"});
  EXPECT_EQ(HostErase(file), kDosOk);
}

}  // namespace
