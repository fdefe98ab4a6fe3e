/*
 * Translates a Linux errno value into one of the error numbers the error report shows, by a linear
 * search of a fixed table. Several errno values share one number.
 */
#include "platform/errors.h"

#include <cerrno>

namespace varra {
namespace {

// One table row, pairing an errno value with its report number.
struct ErrnoMapping {
  int errnoValue;
  int number;
};

// One table: the failures a file or device operation meets on Linux, as the
// error numbers the error report knows.
constexpr ErrnoMapping kErrnoTable[] = {
    {ENOENT, errnum::FileNotFound},
    {ENOTDIR, errnum::PathNotFound},
    {ELOOP, errnum::PathNotFound},
    {EACCES, errnum::PermissionDenied},
    {EPERM, errnum::PermissionDenied},
    {EROFS, errnum::PermissionDenied},
    {ETXTBSY, errnum::PermissionDenied},
    {ENOSPC, errnum::DiskFull},
    {EDQUOT, errnum::DiskFull},
    {EFBIG, errnum::DiskFull},
    {EISDIR, errnum::PathFileAccessError},
    {EEXIST, errnum::FileAlreadyExists},
    {EBUSY, errnum::PathFileAccessError},
    {EMFILE, errnum::PathFileAccessError},
    {ENFILE, errnum::PathFileAccessError},
    {EXDEV, errnum::PathFileAccessError},
    {ENOTEMPTY, errnum::PathFileAccessError},
    {EIO, errnum::DeviceIoError},
    {EBADF, errnum::BadFileNumber},
    {ENAMETOOLONG, errnum::BadFileName},
    {EILSEQ, errnum::BadFileName},
    {ENXIO, errnum::DeviceUnavailable},
    {ENODEV, errnum::DeviceUnavailable},
    {ETIMEDOUT, errnum::DeviceTimeout},
    {EINVAL, errnum::IllegalFunctionCall},
    {ENOMEM, errnum::OutOfMemory},
};

}  // namespace

int errorNumberFromErrno(int errnoValue) {
  // Each errno value appears once in the table, so row order does not change the result. For
  // example, ENOTDIR gives 76.
  for (const ErrnoMapping& m : kErrnoTable)
    if (m.errnoValue == errnoValue) return m.number;
  // Any value missing from the table, 0 included, is reported as a device I/O error (57).
  return errnum::DeviceIoError;
}

}  // namespace varra
