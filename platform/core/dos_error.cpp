// POSIX error numbers mapped onto DOS error numbers.
#include "platform/core/dos_error.h"

#include <cerrno>

namespace {

struct ErrnoMapping {
  int err;
  int dos;
};

// The nearest DOS meaning of each host error the file layer can meet.
constexpr ErrnoMapping kErrnoTable[] = {
    {ENOENT, kDosFileNotFound},     {ENOTDIR, kDosPathNotFound}, {ENAMETOOLONG, kDosPathNotFound},
    {ELOOP, kDosPathNotFound},      {ENODEV, kDosPathNotFound},  {EMFILE, kDosTooManyOpenFiles},
    {ENFILE, kDosTooManyOpenFiles}, {EACCES, kDosAccessDenied},  {EPERM, kDosAccessDenied},
    {EROFS, kDosAccessDenied},      {EISDIR, kDosAccessDenied},  {ETXTBSY, kDosAccessDenied},
    {EBUSY, kDosAccessDenied},      {EEXIST, kDosAccessDenied},  {ENOTEMPTY, kDosAccessDenied},
    {ENXIO, kDosAccessDenied},  // a FIFO without reader, a socket
    {EAGAIN, kDosAccessDenied},     {ENOSPC, kDosWriteFailed},   {EFBIG, kDosWriteFailed},
    {EIO, kDosWriteFailed},         {EBADF, kDosFileNotOpen},
#ifdef EDQUOT  // not in the Windows C runtime
    {EDQUOT, kDosWriteFailed},
#endif
};

}  // namespace

int DosPathErrorFromErrno(int err) {
  return err == ENOENT ? kDosPathNotFound : DosErrorFromErrno(err, kDosPathNotFound);
}

int DosErrorFromErrno(int err, int fallback) {
  for (const ErrnoMapping& m : kErrnoTable)
    if (m.err == err) return m.dos;
  return fallback;
}
