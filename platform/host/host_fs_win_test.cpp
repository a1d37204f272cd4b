// What the Windows host file layer makes of Windows' own marks: attributes, replaced files
// and paths under a long current folder.
#include <aclapi.h>
#include <direct.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <string>

#include "platform/core/dos_error.h"
#include "platform/core/utf16.h"
#include "platform/dosfs/files.h"
#include "platform/dosfs/lookup_state.h"
#include "platform/dosfs/staged.h"
#include "platform/host/host_fs.h"
#include "platform/host/wide_path_win.h"
#include "testsupport/drive_x.h"
#include "testsupport/host_files.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Puts real files on the host volume, marks them through Win32 calls, and checks what the
// DOS-style calls on X: names and the host calls make of them. Host() from the fixture gives the
// host path behind a name on the drive, so a mark is set on one side and its effect read on the
// other. Tests that depend on a mark read it back first and skip where the volume does not keep
// it. Replacement takes two steps: files are staged and closed, then StagedCommit puts them in
// place, and only then are contents, attributes and access entries compared.
std::wstring Wide(const std::string& bytes) {
  std::u16string units = Utf16FromBytes(bytes);
  return std::wstring(units.begin(), units.end());
}

// A failed call gives INVALID_FILE_ATTRIBUTES, which has every bit set, so a missing file would
// seem to carry any mark asked about.
DWORD AttributesOf(const std::string& path) {
  return GetFileAttributesW(WidePath(path).c_str());
}

class HostFsWinTest : public testsupport::DriveXTest {
 protected:
  // Adds `bits` to the attributes of `rel`; false where the volume does not keep them.
  bool Marked(const std::string& rel, DWORD bits) const {
    DWORD attr = AttributesOf(Host(rel));
    EXPECT_NE(attr, INVALID_FILE_ATTRIBUTES) << rel;
    EXPECT_TRUE(SetFileAttributesW(WidePath(Host(rel)).c_str(), attr | bits)) << rel;
    // The attributes change behind the DOS layer's back, so its lookup state is dropped before a
    // test asks for the name again.
    LookupReset();
    // A successful set does not prove that the bits were kept, so they are read back. All of them
    // must be there: hidden and system together are 0x6, and a volume that keeps only 0x2 gives
    // false.
    return (AttributesOf(Host(rel)) & bits) == bits;
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT can leave files staged; they go before the base class
    // clears up the drive.
    StagedDiscardAll();
    DriveXTest::TearDown();
  }
};

int OpenRead(std::string_view name) {
  TextFile f;
  int err = TextOpenRead(&f, name);
  if (err == 0) (void)TextClose(&f);  // only read
  return err;
}

int CreateEmpty(std::string_view name) {
  TextFile f;
  int err = TextCreate(&f, name);
  // An error at close counts as a failed create too.
  if (err == 0) err = TextClose(&f);
  return err;
}

int Staged(std::string_view name, std::string_view bytes) {
  TextFile f;
  if (int err = TextCreateStaged(&f, name)) return err;
  if (int err = TextWrite(&f, bytes)) return err;
  return TextClose(&f);
}

TEST_F(HostFsWinTest, SystemFilesNeverOpenAndFoldersAreHiddenOrNot) {
  WriteFile(Host("plain"), "p");
  WriteFile(Host("sys"), "s");
  WriteFile(Host("hid"), "h");
  for (const char* folder : {"sysdir", "rodir", "hiddir", "hsdir"})
    testsupport::MakeDir(Host(folder));
  // Written before its folder is marked; the table below expects it to stay an ordinary file, as a
  // folder's marks do not pass to what is inside.
  WriteFile(Host("hsdir/inner"), "i");
  const struct {
    const char* name;
    DWORD bits;
  } marks[] = {{"sys", FILE_ATTRIBUTE_SYSTEM},
               {"hid", FILE_ATTRIBUTE_HIDDEN},
               {"sysdir", FILE_ATTRIBUTE_SYSTEM},
               {"hiddir", FILE_ATTRIBUTE_HIDDEN},
               {"hsdir", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}};
  for (const auto& m : marks)
    if (!Marked(m.name, m.bits)) GTEST_SKIP() << "the volume keeps no attribute " << m.bits;
  // Wine keeps no read-only bit on a folder; where one is kept, it changes nothing either.
  Marked("rodir", FILE_ATTRIBUTE_READONLY);

  // The system mark counts on files only: sysdir reads as a plain folder, and hsdir shows just its
  // hidden bit.
  struct {
    const char* name;
    int attributes;
    int open;               // TextOpenRead, and TextCreate of a file
    bool inFolderSearch;    // found by a search with 0x10, as an area's folder is
    bool inOrdinarySearch;  // found with 0x20, as a control file is
  } const cases[] = {
      {"plain", 0, kDosOk, true, true},
      {"sys", kAttrSystem, kDosAccessDenied, false, false},
      {"hid", kAttrHidden, kDosOk, false, false},
      {"sysdir", kAttrDirectory, kDosAccessDenied, true, false},
      {"rodir", kAttrDirectory, kDosAccessDenied, true, false},
      {"hiddir", kAttrDirectory | kAttrHidden, kDosAccessDenied, false, false},
      {"hsdir", kAttrDirectory | kAttrHidden, kDosAccessDenied, false, false},
      {"hsdir\\inner", 0, kDosOk, true, true},
  };
  // As spelt, each name is asked of the host; spelt otherwise, the listing answers first.
  auto upper = [](std::string name) {
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return name;
  };
  for (const auto& c : cases)
    for (const std::string& spelt : {std::string(c.name), upper(c.name)}) {
      const std::string name = "X:\\" + spelt;
      std::string found;
      EXPECT_EQ(FileAttributes(name), c.attributes) << spelt;
      // 0x3F asks for all six DOS attribute bits, so even hidden and system names must be found.
      EXPECT_EQ(FindFirst(name, 0x3F, &found), kDosOk) << spelt;
      // Only found or not found is compared; the error code of a miss is left open. Ordinary files
      // turn up in this search too, so plain is true in both columns.
      EXPECT_EQ(FindFirst(name, 0x10, &found) == kDosOk, c.inFolderSearch) << spelt;
      EXPECT_EQ(FindFirst(name, 0x20, &found) == kDosOk, c.inOrdinarySearch) << spelt;
      EXPECT_EQ(OpenRead(name), c.open) << spelt;
      if (!(c.attributes & kAttrDirectory)) {
        EXPECT_EQ(CreateEmpty(name), c.open) << spelt;
        EXPECT_EQ(Staged(name, "new"), c.open) << spelt;
        // Nothing staged may carry over to the next spelling or name.
        StagedDiscardAll();
      }
    }
  // The refused creates left the system file as it was.
  EXPECT_EQ(ReadFile(Host("sys")), "s");
  // Asked of the host layer directly, to show that the refusal does not depend on the DOS calls
  // above it.
  HostFile f = kNoHostFile;
  EXPECT_EQ(HostOpen(Host("sys"), HostOpenMode::kRead, &f), kDosAccessDenied);
}

TEST_F(HostFsWinTest, ReplacedFileKeepsItsHiddenBitAndANewOneIsPlain) {
  WriteFile(Host("NEWS"), "yesterday");
  // The unhidden neighbour goes through the same commit, which shows that the hidden bit comes
  // from the file replaced and is not given to every file.
  WriteFile(Host("NEWS.CBS"), "yesterday in colour");
  if (!Marked("NEWS", FILE_ATTRIBUTE_HIDDEN)) GTEST_SKIP() << "the volume keeps no hidden bit";
  ASSERT_EQ(Staged("X:\\NEWS", "today"), kDosOk);
  ASSERT_EQ(Staged("X:\\NEWS.CBS", "today in colour"), kDosOk);
  ASSERT_EQ(Staged("X:\\FRESH", "first"), kDosOk);
  ASSERT_EQ(StagedCommit(), kDosOk);
  EXPECT_EQ(ReadFile(Host("NEWS")), "today");
  EXPECT_EQ(ReadFile(Host("NEWS.CBS")), "today in colour");
  EXPECT_EQ(ReadFile(Host("FRESH")), "first");
  EXPECT_TRUE(AttributesOf(Host("NEWS")) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(AttributesOf(Host("NEWS.CBS")) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(AttributesOf(Host("FRESH")) & FILE_ATTRIBUTE_HIDDEN);
  // Replaced, not copied into: no temporary file is left beside them.
  EXPECT_EQ(testsupport::Entries(root_), (std::vector<std::string>{"FRESH", "NEWS", "NEWS.CBS"}));
}

TEST_F(HostFsWinTest, ReplacedFileKeepsTheEntriesOfItsOwnDacl) {
  WriteFile(Host("NEWS"), "yesterday");
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID guests = nullptr;
  // Two sub-authorities make the well-known SID S-1-5-32-546, the built-in Guests group. FreeSid
  // must release it on each way out.
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_GUESTS,
                                       0, 0, 0, 0, 0, 0, &guests));
  std::wstring path = WidePath(Host("NEWS"));
  // Whether the file's own entries (not the folder's) let the Guests read it.
  auto guestsRead = [&] {
    // The list points into the descriptor, so only the descriptor is freed, and only after the
    // loop. A null list has no entries and gives false.
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS)
      return false;
    bool found = false;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
      ACCESS_ALLOWED_ACE* ace = nullptr;
      // The type is tested before SidStart is read, because other entry types may lay out their
      // data differently. Inherited entries are passed over: a new file could get those from its
      // folder without anything being preserved.
      if (GetAce(dacl, i, reinterpret_cast<void**>(&ace)) &&
          ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
          !(ace->Header.AceFlags & INHERITED_ACE) && EqualSid(&ace->SidStart, guests) &&
          (ace->Mask & FILE_READ_DATA))
        found = true;
    }
    LocalFree(sd);
    return found;
  };
  // If Guests already had an entry of their own, the last check would prove nothing.
  ASSERT_FALSE(guestsRead());
  EXPLICIT_ACCESSW grant{};
  grant.grfAccessPermissions = FILE_GENERIC_READ;
  grant.grfAccessMode = GRANT_ACCESS;
  grant.grfInheritance = NO_INHERITANCE;
  grant.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  grant.Trustee.TrusteeType = TRUSTEE_IS_ALIAS;
  // With TRUSTEE_IS_SID this field carries the SID pointer, not a name.
  grant.Trustee.ptstrName = static_cast<LPWSTR>(guests);
  PACL dacl = nullptr, given = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  ASSERT_EQ(GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                  nullptr, &dacl, nullptr, &sd),
            ERROR_SUCCESS);
  // Merges the grant into a new list that keeps the old entries. The old list lives inside sd, so
  // sd is freed only afterwards.
  ASSERT_EQ(SetEntriesInAclW(1, &grant, dacl, &given), ERROR_SUCCESS);
  LocalFree(sd);
  // Wine takes the list and keeps only what the POSIX mode bits can say.
  bool kept = SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, given, nullptr) == ERROR_SUCCESS &&
              guestsRead();
  LocalFree(given);
  if (!kept) {
    FreeSid(guests);
    GTEST_SKIP() << "the volume keeps no access lists";
  }
  ASSERT_EQ(Staged("X:\\NEWS", "today"), kDosOk);
  ASSERT_EQ(StagedCommit(), kDosOk);
  EXPECT_EQ(ReadFile(Host("NEWS")), "today");
  EXPECT_TRUE(guestsRead());
  FreeSid(guests);
}

TEST(WidePathTest, ShortNameUnderALongCurrentFolderGoesBehindTheLongForm) {
  testsupport::TempFolder tmp("wide");
  // A current folder that Windows still takes as one (under 258 characters), below which a
  // short relative name passes the classic limit.
  std::string deep = tmp.path;
  while (deep.size() < 200) {
    deep += "/" + std::string(20, 'd');
    ASSERT_EQ(_wmkdir(Wide(deep).c_str()), 0) << deep;
  }
  wchar_t before[MAX_PATH * 4];
  ASSERT_NE(GetCurrentDirectoryW(MAX_PATH * 4, before), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(Wide(deep).c_str()));
  const std::string name(60, 'n');
  std::wstring wide = WidePath(name);
  HostFile f = kNoHostFile;
  int created = HostOpen(name, HostOpenMode::kCreateNew, &f);
  if (created == kDosOk) {
    // Only made to be looked at: what is written is never read.
    (void)HostWrite(f, "long");
    (void)HostClose(f);
  }
  HostEntry entry;
  int looked = HostStat(name, &entry);
  SetCurrentDirectoryW(before);
  EXPECT_EQ(wide.rfind(L"\\\\?\\", 0), 0u);
  EXPECT_EQ(wide.substr(wide.size() - name.size()), Wide(name));
  EXPECT_EQ(created, kDosOk);
  EXPECT_EQ(looked, kDosOk);
  EXPECT_TRUE(entry.exists);
  EXPECT_EQ(ReadFile(deep + "/" + name), "long");
  // What needs no long form stays as given.
  for (const std::string& path : {std::string("C:\\short\\name"), std::string("rel/name"),
                                  std::string("\\\\?\\C:\\already")}) {
    std::wstring as = Wide(path);
    for (wchar_t& c : as)
      if (c == L'/') c = L'\\';
    EXPECT_EQ(WidePath(path), as) << path;
  }
}

}  // namespace
