// POSIX implementation of the file handles: pread/pwrite, F_OFD_SETLK byte-range locks and the
// share-mode byte.
#include "platform/file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/oserror.h"

namespace platform {

namespace {

FaultHook& hookSlot()
{
    // One hook per process; with none installed, consult answers a default-constructed
    // FaultDecision.
    static FaultHook hook;
    return hook;
}

FaultDecision consult(FileOp op, const std::string& path, std::int64_t offset, std::int64_t length)
{
    const FaultHook& hook = hookSlot();
    // Each operation that takes faults asks the hook first, and a nonzero err it answers is
    // reported as if the system had failed with it.
    return hook ? hook(op, path, offset, length) : FaultDecision{};
}

bool setLock(int fd, short type, std::int64_t offset, std::int64_t length)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    // F_OFD_SETLK does not wait: a conflicting lock fails at once with EAGAIN or EACCES. Locks
    // belong to the open file description, so two handles in one process conflict as two processes
    // would. errno is left for the caller.
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Whether a handle other than ours holds the share byte exclusively: probe with a fresh
// description, which conflicts with every other description's lock.
bool heldExclusively(const std::string& path)
{
    // A file that cannot be opened counts as not held, so the unlink or rename that follows
    // reports its own error.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kShareModeByte;
    fl.l_len = 1;
    // The probe asks for a read lock, so only a write lock on the share byte is reported;
    // read-locked handles never block. The probing description is new, so even this process's own
    // exclusive handle counts.
    bool held = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type == F_WRLCK;
    ::close(fd);
    return held;
}

}  // namespace

// Answers the previous hook; an empty hook turns fault injection off.
FaultHook setFaultHook(FaultHook hook) { return std::exchange(hookSlot(), std::move(hook)); }

File::File(int fd, std::string path, Access access, Share share)
    : fd_(fd), path_(std::move(path)), access_(access), share_(share)
{
}

File::~File() { ::close(fd_); }

std::unique_ptr<File> File::open(const std::string& path, Access access, Share share, Disposition disposition,
                                 int& osError)
{
    osError = 0;
    // A fault on Open fails before anything on disk is touched.
    if (FaultDecision f = consult(FileOp::Open, path, 0, 0); f.err != 0) {
        osError = osErrorFromErrno(f.err);
        return nullptr;
    }
    int flags = (access == Access::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    if (disposition == Disposition::OpenOrCreate) flags |= O_CREAT;
    // With O_EXCL, CreateNew fails when the file already exists.
    if (disposition == Disposition::CreateNew) flags |= O_CREAT | O_EXCL;
    // Truncation waits until the share mode is granted, so a refused open never destroys data.
    if (disposition == Disposition::CreateAlways) flags |= O_CREAT;
    // Mode 0666 is narrowed by the process umask.
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        osError = osErrorFromErrno(errno);
        return nullptr;
    }
    struct stat st {};
    // A directory can be opened read-only, so directories are turned away here as access denied.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        osError = os::kAccessDenied;
        return nullptr;
    }
    // A read-only descriptor cannot hold a write lock, so a read-only exclusive open excludes
    // writers only (a read lock); every writable exclusive open excludes everybody.
    short type = (share == Share::Exclusive && access == Access::ReadWrite) ? F_WRLCK : F_RDLCK;
    // Example: a shared handle holds a read lock on the byte; a later exclusive read-write open
    // asks for a write lock, conflicts and gets kSharingViolation. Two shared opens both take read
    // locks and coexist.
    if (!setLock(fd, type, kShareModeByte, 1)) {
        int err = errno;
        ::close(fd);
        // Only a lock conflict becomes a sharing violation; other fcntl errors keep their own
        // code.
        osError = (err == EAGAIN || err == EACCES) ? os::kSharingViolation : osErrorFromErrno(err);
        return nullptr;
    }
    // Truncation happens only now, with the share byte held.
    if (disposition == Disposition::CreateAlways && ftruncate(fd, 0) != 0) {
        osError = osErrorFromErrno(errno);
        ::close(fd);
        return nullptr;
    }
    // The File owns fd from here; its destructor closes it.
    return std::unique_ptr<File>(new File(fd, path, access, share));
}

std::int64_t File::readAt(std::int64_t offset, void* buffer, std::size_t n)
{
    if (FaultDecision f = consult(FileOp::Read, path_, offset, static_cast<std::int64_t>(n)); f.err != 0) {
        lastError_ = osErrorFromErrno(f.err);
        return -1;
    }
    std::size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < n) {
        // Short reads and EINTR are retried until n bytes arrive; end of file stops early, so on a
        // 10-byte file readAt(8, buf, 4) returns 2.
        ssize_t r = ::pread(fd_, out + done, n - done, offset + static_cast<std::int64_t>(done));
        if (r < 0) {
            if (errno == EINTR) continue;
            lastError_ = osErrorFromErrno(errno);
            return -1;
        }
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t File::writeAt(std::int64_t offset, const void* buffer, std::size_t n)
{
    std::size_t limit = n;
    int injected = 0;
    if (FaultDecision f = consult(FileOp::Write, path_, offset, static_cast<std::int64_t>(n)); f.err != 0) {
        injected = f.err;
        // A fault with partial between 1 and n - 1 lets that many bytes reach the file before
        // failing; otherwise none are written. With n = 512 and partial = 100, 100 bytes are
        // written and 100 is returned.
        limit = f.partial > 0 && static_cast<std::size_t>(f.partial) < n ? static_cast<std::size_t>(f.partial) : 0;
    }
    std::size_t done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < limit) {
        ssize_t w = ::pwrite(fd_, in + done, limit - done, offset + static_cast<std::int64_t>(done));
        if (w < 0) {
            if (errno == EINTR) continue;
            lastError_ = osErrorFromErrno(errno);
            // A real error returns the count written so far, not -1: a result below n is how a
            // failed write shows, and lastError_ is set only on failure.
            return static_cast<std::int64_t>(done);
        }
        done += static_cast<std::size_t>(w);
    }
    // The injected error is recorded after the partial bytes are written.
    if (injected != 0) lastError_ = osErrorFromErrno(injected);
    return static_cast<std::int64_t>(done);
}

std::int64_t File::size()
{
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        lastError_ = osErrorFromErrno(errno);
        return -1;
    }
    return st.st_size;
}

bool File::truncate(std::int64_t length)
{
    if (FaultDecision f = consult(FileOp::Truncate, path_, length, 0); f.err != 0) {
        lastError_ = osErrorFromErrno(f.err);
        return false;
    }
    if (ftruncate(fd_, length) != 0) {
        lastError_ = osErrorFromErrno(errno);
        return false;
    }
    return true;
}

bool File::flush()
{
    if (FaultDecision f = consult(FileOp::Flush, path_, 0, 0); f.err != 0) {
        lastError_ = osErrorFromErrno(f.err);
        return false;
    }
    // fdatasync flushes the data and the metadata needed to read it back.
    if (fdatasync(fd_) != 0) {
        lastError_ = osErrorFromErrno(errno);
        return false;
    }
    return true;
}

bool File::lock(std::int64_t offset, std::int64_t length, LockKind kind)
{
    if (FaultDecision f = consult(FileOp::Lock, path_, offset, length); f.err != 0) {
        lastError_ = osErrorFromErrno(f.err);
        return false;
    }
    // A read-only handle cannot write-lock; it locks for reading, which still excludes writers.
    short type = (kind == LockKind::Exclusive && access_ == Access::ReadWrite) ? F_WRLCK : F_RDLCK;
    // As for the share byte in open, an exclusive lock on a read-only handle becomes a read lock.
    if (!setLock(fd_, type, offset, length)) {
        // errno is read right after the failed fcntl, before any other call can change it.
        lastError_ = (errno == EAGAIN || errno == EACCES) ? os::kLockViolation : osErrorFromErrno(errno);
        return false;
    }
    return true;
}

bool File::unlock(std::int64_t offset, std::int64_t length)
{
    if (!setLock(fd_, F_UNLCK, offset, length)) {
        lastError_ = osErrorFromErrno(errno);
        return false;
    }
    return true;
}

std::optional<LockOwner> File::lockOwner(std::int64_t offset, std::int64_t length, LockKind kind)
{
    struct flock fl {};
    fl.l_type = kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    // F_OFD_GETLK reports a lock of another description that conflicts with the kind asked: asking
    // Shared finds only write locks, asking Exclusive finds any. This handle's own locks never
    // conflict, so they are never reported; a failed fcntl also gives nullopt.
    if (fcntl(fd_, F_OFD_GETLK, &fl) != 0 || fl.l_type == F_UNLCK) return std::nullopt;
    return LockOwner{fl.l_type == F_WRLCK ? LockKind::Exclusive : LockKind::Shared, fl.l_start, fl.l_len};
}

int removeFile(const std::string& path)
{
    if (FaultDecision f = consult(FileOp::Remove, path, 0, 0); f.err != 0) return osErrorFromErrno(f.err);
    // Removal is refused while any handle, even one of this process, holds the share byte with a
    // write lock.
    if (heldExclusively(path)) return os::kSharingViolation;
    return ::unlink(path.c_str()) == 0 ? 0 : osErrorFromErrno(errno);
}

int renameFile(const std::string& from, const std::string& to)
{
    if (FaultDecision f = consult(FileOp::Rename, from, 0, 0); f.err != 0) return osErrorFromErrno(f.err);
    // Only the source is probed for an exclusive holder.
    if (heldExclusively(from)) return os::kSharingViolation;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : osErrorFromErrno(errno);
}

}  // namespace platform
