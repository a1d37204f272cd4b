// Environment variables, argument 0 and the command tail from Windows, as UTF-16.
#include <windows.h>

#include <string>

#include "platform/core/environment.h"
#include "platform/core/utf16.h"

namespace {

const wchar_t* Wide(const std::u16string& s) {
  return reinterpret_cast<const wchar_t*>(s.c_str());
}

}  // namespace

void EnvironmentInit(int, char**) {
  // The wide command line: the C runtime's argv has passed through the ANSI code page.
  const wchar_t* line = GetCommandLineW();
  std::string bytes = BytesFromUtf16(reinterpret_cast<const char16_t*>(line ? line : L""));
  std::string program;
  std::string_view tail;
  SplitWindowsCommandLine(bytes, &program, &tail);
  EnvironmentTake(program, tail);
}

std::string EnvironmentGet(std::string_view name) {
  std::u16string wide = Utf16FromBytes(name);
  if (wide.find(u'\0') != std::u16string::npos) return "";
  std::u16string value(256, u'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    DWORD n = GetEnvironmentVariableW(Wide(wide), reinterpret_cast<wchar_t*>(value.data()),
                                      static_cast<DWORD>(value.size()));
    if (n == 0) return "";
    if (n < value.size()) {
      value.resize(n);
      return BytesFromUtf16(value);
    }
    value.resize(n);  // n counts the terminating NUL when the buffer is too small
  }
}

std::vector<std::string> EnvironmentAll() {
  std::vector<std::string> all;
  wchar_t* block = GetEnvironmentStringsW();
  if (!block) return all;
  // NAME=VALUE strings one after another; those of the drives' current folders ("=C:=C:\")
  // are no variables.
  for (const wchar_t* e = block; *e; e += std::char_traits<wchar_t>::length(e) + 1) {
    if (*e == L'=') continue;
    std::wstring_view entry(e);
    std::string bytes = BytesFromUtf16(std::u16string(entry.begin(), entry.end()));
    // "tabul_drive_c" is TABUL_DRIVE_C to every lookup here: the name says so too.
    for (char& c : bytes) {
      if (c == '=') break;
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    all.push_back(std::move(bytes));
  }
  FreeEnvironmentStringsW(block);
  return all;
}

std::string HomeFolder() {
  return EnvironmentGet("USERPROFILE");
}
