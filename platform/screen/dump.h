// The screen dump's host twins: a device or pipe takes the dump as a stream; a file is
// replaced above them (dump.cpp), whole or not at all, in room reserved when the run starts.
#ifndef TABUL_PLATFORM_SCREEN_DUMP_H_
#define TABUL_PLATFORM_SCREEN_DUMP_H_

#include <string>
#include <string_view>

/// Appended to the dump's host name to name the file that holds its room during the run; one
/// left by a killed run is taken over by the next.
constexpr char kDumpRoomSuffix[] = ".TaBuL-room";

/// Takes the room for the dump at `path` on its disk, in a file beside it: a disk that fills
/// during the run still takes the dump at its end. Nothing for a device, a pipe or a name the
/// dump could not replace. Never fails: without the room the dump is written as it can be.
void DumpReserve(const char* path);

/// Gives back the room DumpReserve took: no dump is written at the exit. Never fails.
void DumpDrop();

/// Writes the dump `bytes` to `path`: to a device or pipe as a stream, or into a file replaced
/// whole or not at all, in the room DumpReserve took for `path` where it took one. False when
/// it fails, the file as it was.
[[nodiscard]] bool DumpWrite(const char* path, const std::string& bytes);

/// What a dump written as a stream came to.
enum class DumpStream {
  kNotAStream,  ///< `path` is no device or pipe: the dump goes to a file
  kWritten,
  kFailed,  ///< a device or pipe that takes nothing now (a FIFO without a reader)
};
/// Writes `bytes` to the device or pipe `path` without ever waiting. Host twin.
DumpStream DumpToStream(const char* path, std::string_view bytes);

#endif  // TABUL_PLATFORM_SCREEN_DUMP_H_
