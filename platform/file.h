// File handles for tables, memo and index files: reads and writes at 64-bit offsets, byte-range
// locks that belong to the open handle (open-file-description locks), and share modes emulated
// with a lock on one reserved byte far beyond every lock range the program uses. Every operation
// passes through a replaceable fault hook so that tests can make it fail like a full disk would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class Access { ReadOnly, ReadWrite };
enum class Share { Exclusive, Shared };
enum class Disposition {
    OpenExisting,  // fail with 2 when missing
    CreateAlways,  // create, truncating an existing file
    OpenOrCreate,  // open, creating when missing
    CreateNew,     // create, failing with 80 when the file exists (unique temporary files)
};
enum class LockKind { Shared, Exclusive };

// The reserved byte of the share-mode emulation: a shared open holds a read lock on it, an
// exclusive open a write lock. It lies above every table, index and memo lock range.
inline constexpr std::int64_t kShareModeByte = 0x7FFFFFFFFFFFFFF0LL;

// A lock held by another handle, as F_OFD_GETLK reports it.
struct LockOwner {
    LockKind kind;
    std::int64_t offset;
    std::int64_t length;
};

class File {
public:
    // Opens path; on failure returns nullptr and sets osError (32 when the share mode conflicts
    // with another handle's).
    static std::unique_ptr<File> open(const std::string& path, Access access, Share share,
                                      Disposition disposition, int& osError);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    const std::string& path() const { return path_; }
    bool readOnly() const { return access_ == Access::ReadOnly; }
    bool shared() const { return share_ == Share::Shared; }

    // Reads up to n bytes; returns the count read (short at end of file) or -1 on failure.
    std::int64_t readAt(std::int64_t offset, void* buffer, std::size_t n);
    // Writes n bytes; returns the count written, which is less than n on failure.
    std::int64_t writeAt(std::int64_t offset, const void* buffer, std::size_t n);
    // Current size in bytes, or -1 on failure.
    std::int64_t size();
    bool truncate(std::int64_t length);
    bool flush();

    // Byte-range locks without waiting: false when refused (lastError() 33) or failed.
    bool lock(std::int64_t offset, std::int64_t length, LockKind kind);
    bool unlock(std::int64_t offset, std::int64_t length);
    // Who else holds a lock conflicting with the given one, if anybody.
    std::optional<LockOwner> lockOwner(std::int64_t offset, std::int64_t length, LockKind kind);

    // The operating-system error number of the last failure.
    int lastError() const { return lastError_; }

private:
    File(int fd, std::string path, Access access, Share share);
    int fd_;
    std::string path_;
    Access access_;
    Share share_;
    int lastError_ = 0;
};

// Deletes or renames a file; fails with 32 while another handle holds it exclusively. Returns
// 0 on success or the operating-system error number.
int removeFile(const std::string& path);
int renameFile(const std::string& from, const std::string& to);

// Failure injection. The hook sees every file operation before it runs and may make it fail with
// an errno value; for a write it may let only the first `partial` bytes through.
enum class FileOp { Open, Read, Write, Truncate, Flush, Lock, Remove, Rename };
struct FaultDecision {
    int err = 0;                // 0: run normally
    std::int64_t partial = -1;  // writes: bytes written before failing with err
};
using FaultHook = std::function<FaultDecision(FileOp op, const std::string& path, std::int64_t offset,
                                              std::int64_t length)>;
// Installs a hook (an empty one removes it) and returns the previous one.
FaultHook setFaultHook(FaultHook hook);

}  // namespace platform
