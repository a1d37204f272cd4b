// Host files of a test: whole files, folders and the message base's control files.
#ifndef TABUL_TESTSUPPORT_HOST_FILES_H_
#define TABUL_TESTSUPPORT_HOST_FILES_H_

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

/// Creates or replaces `path` with `bytes`, making the folders on the way; fails the test when
/// it cannot.
void WriteFile(const std::string& path, std::string_view bytes);
/// The bytes of `path`; empty when it cannot be read.
std::string ReadFile(const std::string& path);
/// True when `path` names an entry of any kind, a dangling link included.
bool Exists(const std::string& path);
/// Makes `path` and the folders on the way.
void MakeDir(const std::string& path);
/// The names in folder `dir`, sorted.
std::vector<std::string> Entries(const std::string& dir);
/// A control file of `records` 128-byte records (then `extraBytes` more) whose record 0 holds
/// `base` as a little-endian signed 16-bit number at offset 1; the other bytes are a pattern
/// the program must ignore.
void WriteControlFile(const std::string& path, int base, long records, int extraBytes = 0);

}  // namespace testsupport

#endif  // TABUL_TESTSUPPORT_HOST_FILES_H_
