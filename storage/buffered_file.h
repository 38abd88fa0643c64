// A file handle with a write-behind buffer and a read-ahead window, for a file that one handle
// uses alone (exclusive use): consecutive small writes leave as one write, and reads that fall
// inside the last larger read cost no system call. A file in shared use passes straight through,
// since other copies of the program must see every write at once and may change any byte.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file.h"

namespace storage {

class BufferedFile {
public:
    BufferedFile(platform::File& file, bool buffered) : file_(file), buffered_(buffered) {}

    // As platform::File::readAt: the count read, short at the end of the file, -1 on failure.
    // Pending writes that overlap the range are written first.
    std::int64_t readAt(std::int64_t offset, void* buffer, std::size_t n);
    // Writes all n bytes (perhaps later); false on failure.
    bool writeAt(std::int64_t offset, const void* data, std::size_t n);
    // The file's size with every pending write in it; -1 on failure.
    std::int64_t size();
    bool truncate(std::int64_t length);
    // Writes the pending bytes out.
    bool flush();
    // Forgets pending bytes and the read window (the file is about to be rewritten from scratch).
    void discard();
    // The operating-system error number of the last failure.
    int lastError() const { return lastError_; }

private:
    bool fail();
    bool overlapsPending(std::int64_t offset, std::size_t n) const;
    std::int64_t readThroughWindow(std::int64_t offset, void* buffer, std::size_t n);

    platform::File& file_;
    bool buffered_;
    std::string pending_;  // bytes to be written at pendingAt_
    std::int64_t pendingAt_ = 0;
    std::string window_;  // bytes read from windowAt_
    std::int64_t windowAt_ = 0;
    int lastError_ = 0;
};

}  // namespace storage
