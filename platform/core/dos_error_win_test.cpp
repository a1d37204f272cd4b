// Tests of the Windows error codes' DOS numbers.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/core/dos_error.h"

namespace {

// The DOS error of what Windows says about opening `path` for reading.
int OpenError(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return kDosOk;
  }
  return DosErrorFromWin32(GetLastError(), -1);
}

TEST(DosErrorWin32Test, FailedOpensGiveTheDosNumbers) {
  wchar_t tmp[MAX_PATH + 1];
  ASSERT_GT(GetTempPathW(MAX_PATH + 1, tmp), 0u);
  std::wstring dir =
      std::wstring(tmp) + L"tabul_dos_error_" + std::to_wstring(GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
  std::wstring file = dir + L"\\FILE";
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);

  struct {
    std::wstring path;
    int dos;
  } const cases[] = {
      {dir + L"\\MISSING", 2},
      {dir + L"\\NOFOLDER\\FILE", 3},
      {dir + L"\\FILE\\BELOW", 3},  // a file on the way
      {dir, 5},                     // a folder opened as a file
  };
  for (const auto& c : cases) EXPECT_EQ(OpenError(c.path), c.dos) << c.dos;
  EXPECT_EQ(DosErrorFromWin32(ERROR_DISK_FULL, -1), 101);
  EXPECT_EQ(DosErrorFromWin32(0xFFFF, 77), 77);

  DeleteFileW(file.c_str());
  RemoveDirectoryW(dir.c_str());
}

}  // namespace
