// Write-behind and read-ahead over a file handle in exclusive use.
#include "storage/buffered_file.h"

#include <algorithm>
#include <cstring>

namespace storage {

namespace {
// Layers one pending write run and one read window over platform::File for a file in exclusive
// use. When buffered_ is false, every call goes straight to the file. writeAt grows the pending
// run while writes stay contiguous and within kPendingLimit; otherwise it flushes the run and
// starts a new one. readAt flushes first when a read touches the pending bytes, and otherwise
// serves small reads from a window refilled at the read offset. size and truncate flush before
// asking the file. Every failure goes through fail, which keeps the file's error code.
constexpr std::size_t kPendingLimit = 256 * 1024;
// Reads of this size or larger skip the window and go straight to the caller's buffer.
constexpr std::size_t kWindowSize = 64 * 1024;
}  // namespace

// Always returns false, so that "call == expected || fail()" keeps the error code and yields false
// in one expression.
bool BufferedFile::fail()
{
    lastError_ = file_.lastError();
    return false;
}

// Half-open ranges: a pending run at 10 of 5 bytes covers 10..14, so offset 15 does not overlap it
// but offset 14 does.
bool BufferedFile::overlapsPending(std::int64_t offset, std::size_t n) const
{
    return !pending_.empty() && offset < pendingAt_ + std::int64_t(pending_.size()) &&
           pendingAt_ < offset + std::int64_t(n);
}

std::int64_t BufferedFile::readAt(std::int64_t offset, void* buffer, std::size_t n)
{
    if (!buffered_) {
        std::int64_t got = file_.readAt(offset, buffer, n);
        if (got < 0) fail();
        return got;
    }
    if (overlapsPending(offset, n) && !flush()) return -1;
    std::int64_t got = readThroughWindow(offset, buffer, n);
    // A pending write past the end of the file also fills the gap before it (with zeros).
    if (got >= 0 && got < std::int64_t(n) && !pending_.empty()) {
        if (!flush()) return -1;
        // The window may hold the short read taken before the gap was written, so it is dropped
        // before reading again.
        window_.clear();
        got = readThroughWindow(offset, buffer, n);
    }
    return got;
}

std::int64_t BufferedFile::readThroughWindow(std::int64_t offset, void* buffer, std::size_t n)
{
    const std::int64_t windowEnd = windowAt_ + std::int64_t(window_.size());
    // The whole range lies inside the window, so it costs no system call.
    if (offset >= windowAt_ && offset + std::int64_t(n) <= windowEnd) {
        std::memcpy(buffer, window_.data() + (offset - windowAt_), n);
        return std::int64_t(n);
    }
    if (n >= kWindowSize) {
        std::int64_t got = file_.readAt(offset, buffer, n);
        if (got < 0) fail();
        return got;
    }
    // The window must not hold file bytes that a pending write is about to replace.
    if (overlapsPending(offset, kWindowSize) && !flush()) return -1;
    // A full window is read even for a small request, so that later nearby reads hit it.
    window_.resize(kWindowSize);
    std::int64_t got = file_.readAt(offset, window_.data(), kWindowSize);
    if (got < 0) {
        window_.clear();
        fail();
        return -1;
    }
    // Near the end of the file the window shrinks to what was actually read.
    window_.resize(static_cast<std::size_t>(got));
    windowAt_ = offset;
    // If the file ends inside the request, fewer than n bytes are returned.
    std::size_t copied = std::min(n, window_.size());
    std::memcpy(buffer, window_.data(), copied);
    return std::int64_t(copied);
}

bool BufferedFile::writeAt(std::int64_t offset, const void* data, std::size_t n)
{
    if (!buffered_) return file_.writeAt(offset, data, n) == std::int64_t(n) || fail();
    const std::int64_t windowEnd = windowAt_ + std::int64_t(window_.size());
    // Any write touching the window drops all of it rather than patching it.
    if (offset < windowEnd && windowAt_ < offset + std::int64_t(n)) window_.clear();
    const char* bytes = static_cast<const char*>(data);
    if (!pending_.empty() && offset == pendingAt_ + std::int64_t(pending_.size()) &&
        pending_.size() + n <= kPendingLimit) {
        pending_.append(bytes, n);
        return true;
    }
    // A write that does not extend the run first flushes the old run, so the writes reach the file
    // in the order they were made.
    if (!flush()) return false;
    // A write at or above the limit goes straight to the file instead of becoming the new run.
    if (n >= kPendingLimit) return file_.writeAt(offset, data, n) == std::int64_t(n) || fail();
    pending_.assign(bytes, n);
    pendingAt_ = offset;
    return true;
}

bool BufferedFile::flush()
{
    if (pending_.empty()) return true;
    std::string out;
    out.swap(pending_);  // a failed write is reported once, not again at every later call
    return file_.writeAt(pendingAt_, out.data(), out.size()) == std::int64_t(out.size()) || fail();
}

std::int64_t BufferedFile::size()
{
    // Pending bytes past the end must reach the file before its size counts them.
    if (!flush()) return -1;
    std::int64_t s = file_.size();
    if (s < 0) fail();
    return s;
}

bool BufferedFile::truncate(std::int64_t length)
{
    if (!flush()) return false;
    // The window could hold bytes beyond the new length.
    window_.clear();
    return file_.truncate(length) || fail();
}

void BufferedFile::discard()
{
    // Nothing is written; the bytes are simply forgotten.
    pending_.clear();
    window_.clear();
}

}  // namespace storage
