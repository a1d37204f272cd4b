// Child processes on Windows: CreateProcessW in a process group of its own without a console
// window, WaitForSingleObject, Ctrl-Break through the child's console.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/core/dos_error.h"
#include "platform/core/utf16.h"
#include "platform/host/child_process.h"
#include "platform/host/wide_path_win.h"

namespace {

// wchar_t has 16 bits on Windows, so the UTF-16 units are copied one for one, surrogate pairs
// included.
std::wstring Wide(const std::string& bytes) {
  std::u16string units = Utf16FromBytes(bytes);
  return std::wstring(units.begin(), units.end());
}

}  // namespace

// Builds the command line and environment block, starts the child with inheritable standard
// handles, then closes this process's copies of them. The process handle stays open in `child`
// until ChildWait sees the end; a failed start leaves `child` unchanged.
int ChildStart(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& env, HostFile output, ChildProcess* child) {
  // The program splits its command tail at blanks as DOS does; quotes are kept for argument 0,
  // which Windows reads up to the closing mark.
  std::string line = "\"" + (args.empty() ? program : args[0]) + "\"";
  // Arguments after the first get no quotes, so a single "a b" arrives as the two arguments a and
  // b.
  for (std::size_t i = 1; i < args.size(); ++i) line += " " + args[i];
  // CreateProcessW may write to its command line, hence a modifiable string of its own.
  std::wstring wideLine = Wide(line);
  std::wstring block;
  // Each entry ends in a null and one more closes the block: "A=1" and "B=2" give A=1, null, B=2,
  // null, null.
  for (const std::string& e : env) block += Wide(e) + L'\0';
  block += L'\0';

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inherit, OPEN_EXISTING, 0, nullptr);
  HANDLE out = nul;
  if (output != kNoHostFile) {
    HANDLE given = reinterpret_cast<HANDLE>(output);
    // The duplicate is inheritable whatever the caller's handle is, and that handle itself is
    // neither changed nor closed. If duplication fails, the output goes to the null device.
    if (!DuplicateHandle(GetCurrentProcess(), given, GetCurrentProcess(), &out, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
      out = nul;
  }
  STARTUPINFOW start{};
  start.cb = sizeof(start);
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = nul;
  start.hStdOutput = out;
  start.hStdError = out;
  PROCESS_INFORMATION info{};
  BOOL made =
      CreateProcessW(WidePath(program).c_str(), wideLine.data(), nullptr, nullptr, TRUE,
                     CREATE_NEW_PROCESS_GROUP | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT,
                     block.data(), nullptr, &start, &info);
  // The error is saved before the CloseHandle calls, which could overwrite it.
  DWORD err = made ? 0 : GetLastError();
  // `out` may be the same handle as `nul`, which must not be closed twice.
  if (out != nul) CloseHandle(out);
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  if (!made) return DosErrorFromWin32(err, kDosAccessDenied);
  CloseHandle(info.hThread);
  child->pid = info.dwProcessId;
  child->handle = reinterpret_cast<intptr_t>(info.hProcess);
  return kDosOk;
}

void ChildWait(ChildProcess* child, int milliseconds, bool* ended, int* exitCode) {
  *ended = false;
  if (child->pid == 0) return;
  HANDLE h = reinterpret_cast<HANDLE>(child->handle);
  // On a timeout the handle stays open and the pid set, so the caller can wait again.
  if (WaitForSingleObject(h, static_cast<DWORD>(milliseconds)) != WAIT_OBJECT_0) return;
  // Stands as the exit code if the host cannot supply one.
  DWORD code = 1;
  GetExitCodeProcess(h, &code);
  CloseHandle(h);
  *ended = true;
  *exitCode = static_cast<int>(code);
  // A pid of 0 turns later calls for this child into no-ops, so the closed handle is not used
  // again.
  child->pid = 0;
  child->handle = 0;
}

void ChildSignal(const ChildProcess& child, int) {
  if (child.pid == 0) return;
  // The child has a console of its own: the server joins it for the moment of the event, its
  // own handler set aside, and goes back to its parent's console afterwards.
  FreeConsole();
  // A process can be attached to only one console at a time, so its own had to be released first.
  if (AttachConsole(static_cast<DWORD>(child.pid))) {
    SetConsoleCtrlHandler(nullptr, TRUE);
    // CREATE_NEW_PROCESS_GROUP made the child's pid its group number too, so the event goes to
    // that group and not to this process.
    GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, static_cast<DWORD>(child.pid));
    FreeConsole();
    SetConsoleCtrlHandler(nullptr, FALSE);
  }
  AttachConsole(ATTACH_PARENT_PROCESS);
}

void ChildKill(const ChildProcess& child) {
  // 137 is 128 + 9, the code the POSIX ChildWait reports for a child ended by SIGKILL.
  if (child.pid != 0) TerminateProcess(reinterpret_cast<HANDLE>(child.handle), 137);
}

std::string HostOwnProgram() {
  std::wstring name(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  // A name that does not fit is cut and the buffer size returned, so `n` equal to the size means
  // failure.
  if (n == 0 || n >= name.size()) return "";
  return BytesFromUtf16(std::u16string(name.begin(), name.begin() + n));
}

int64_t HostMonotonicMs() {
  // The 64-bit count does not wrap after about 49.7 days as the 32-bit one does.
  return static_cast<int64_t>(GetTickCount64());
}

namespace {
// FILETIME counts 100 ns steps from 1601; the server's times count nanoseconds from 1970.
int64_t NsFromFileTime(const FILETIME& t) {
  int64_t ticks = (static_cast<int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  // The constant is 1970 in FILETIME steps: that value gives 0, and 10000000 steps more give
  // 1000000000 ns.
  return (ticks - 116444736000000000LL) * 100;
}
}  // namespace

int64_t HostNowNs() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return NsFromFileTime(now);
}

void HostSleepMs(int milliseconds) {
  Sleep(static_cast<DWORD>(milliseconds));
}

int HostFileTime(const std::string& path, int64_t* nanoseconds) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data))
    return DosErrorFromWin32(GetLastError(), kDosAccessDenied);
  *nanoseconds = NsFromFileTime(data.ftLastWriteTime);
  return kDosOk;
}

int HostMakeFolders(const std::string& path) {
  std::wstring wide = WidePath(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES)
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? kDosOk : kDosAccessDenied;
  std::string::size_type cut = path.find_last_of("\\/");
  // Stops at a drive root: "C:\a\b" first makes "C:\a", whose own parent "C:" is not tried.
  if (cut != std::string::npos && cut > 0 && path[cut - 1] != ':') {
    int err = HostMakeFolders(path.substr(0, cut));
    if (err != kDosOk) return err;
  }
  // The folder may have appeared since the attributes were read, which counts as success.
  if (CreateDirectoryW(wide.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
    return kDosOk;
  return DosErrorFromWin32(GetLastError(), kDosAccessDenied);
}
