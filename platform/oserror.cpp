// errno to operating-system error number.
#include "platform/oserror.h"

#include <cerrno>

namespace platform {

// Several errno values fold into one number, as EACCES, EPERM and EISDIR all give kAccessDenied; 0
// passes through as 0 so success stays success, and any errno not listed becomes kGeneralFailure.
int osErrorFromErrno(int err)
{
    switch (err) {
    case 0: return 0;
    case ENOENT: return os::kFileNotFound;
    case ENOTDIR: return os::kPathNotFound;
    case EMFILE:
    case ENFILE: return os::kTooManyFiles;
    case EACCES:
    case EPERM:
    case EISDIR: return os::kAccessDenied;
    case EROFS: return os::kWriteProtect;
    case EAGAIN: return os::kLockViolation;
    case EEXIST: return os::kFileExists;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return os::kDiskFull;
    default: return os::kGeneralFailure;
    }
}

}  // namespace platform
