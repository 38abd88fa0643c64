// Operating-system error numbers as the program reports them (2 file not found, 5 access denied,
// 32 sharing violation ...), mapped from errno.
#pragma once

namespace platform {

namespace os {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kWriteProtect = 19;
inline constexpr int kNotReady = 21;
inline constexpr int kGeneralFailure = 31;
inline constexpr int kSharingViolation = 32;
inline constexpr int kLockViolation = 33;
inline constexpr int kHandleEof = 38;
inline constexpr int kFileExists = 80;
inline constexpr int kDiskFull = 112;
}  // namespace os

// Maps an errno value to the operating-system error number of the table above.
int osErrorFromErrno(int err);

}  // namespace platform
