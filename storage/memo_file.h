// The memo file beside a table (name.DBT): texts of any length stored as chains of fixed-size
// blocks, addressed by the number of their first block. New files are written in the FlexFile
// layout (version 3, 64-byte blocks, 1024-byte header) whose free-space list lets freed chains be
// reused; the older layouts (versions 1, 2 and 4) are recognised and read and written without it.
//
// File layout (integers big-endian unless marked LE):
//
//   header, 1024 bytes at offset 0
//     0    4     next free block: first block after the last one in use
//     4    4     block size in bytes
//     8    8     "Vorlund\0" (version 2 has "SIxMemo", version 4 "Made by CLIP" here)
//     512  10    "FlexFile3" and the byte 0x03 (version 3 only)
//     540  2 LE  block size used when the one at offset 4 is zero (version 3)
//     560  4 LE  byte offset of the second free-list block, 0 = none
//     564  4 LE  byte offset of the first free-list block, 0 = none
//     568  4 LE  free-list change counter
//
//   chain, starting on a block boundary and filling ceil((length + 8) / block size) blocks
//     0    4     value type: 1 text, 0 binary text, 1000 free-list block, 1001 free range
//     4    4     data length
//     8    n     data; version 3 writes a zero byte at the very last byte of the chain
//
//   free-list block (type 1000, 1010 data bytes; the first lists offset then size per range,
//   the second size then offset)
//     0    2 LE  4 x number of ranges + 3
//     2    8 x n byte offset and byte size of each range (4 LE each)
//     ...        0xAD up to the end of the data
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "storage/buffered_file.h"

namespace storage {

namespace memo {
inline constexpr std::uint32_t kHeaderSize = 1024;
inline constexpr std::uint32_t kMinHeaderSize = 512;  // the older layouts' header
inline constexpr std::uint32_t kDefaultBlockSize = 64;
inline constexpr std::uint32_t kChainHeaderSize = 8;

inline constexpr std::uint32_t kOffNextFree = 0;
inline constexpr std::uint32_t kOffBlockSize = 4;
inline constexpr std::uint32_t kOffSignature = 8;
inline constexpr std::uint32_t kOffFlexSignature = 512;
inline constexpr std::uint32_t kOffFlexBlockSize = 540;
inline constexpr std::uint32_t kOffSecondList = 560;
inline constexpr std::uint32_t kOffFirstList = 564;
inline constexpr std::uint32_t kOffListCounter = 568;

inline constexpr char kVorlund[8] = {'V', 'o', 'r', 'l', 'u', 'n', 'd', '\0'};
inline constexpr char kFlexFile3[10] = {'F', 'l', 'e', 'x', 'F', 'i', 'l', 'e', '3', '\x03'};
inline constexpr std::string_view kSixMemo = "SIxMemo";
inline constexpr std::string_view kClipMemo = "Made by CLIP";

inline constexpr std::uint32_t kTypeBinary = 0;
inline constexpr std::uint32_t kTypeText = 1;
inline constexpr std::uint32_t kTypeFreeList = 1000;
inline constexpr std::uint32_t kTypeFreeRange = 1001;

inline constexpr std::uint32_t kListDataSize = 1010;
inline constexpr std::uint32_t kMaxFreeRanges = 126;  // (1010 - 2) / 8
inline constexpr unsigned char kListFill = 0xAD;
}  // namespace memo

// A stored value: its type word and its bytes.
struct MemoValue {
    std::uint32_t type = memo::kTypeText;
    std::string data;
};

// A run of free blocks.
struct FreeRange {
    std::uint32_t block = 0;
    std::uint32_t count = 0;
    friend bool operator==(const FreeRange&, const FreeRange&) = default;
};

class MemoFile {
public:
    // Creates the file exclusively (truncating an old one) with a fresh version-3 header.
    // Failure raises "Create error" (1005, retry allowed); nullptr when it is not retried.
    // subsystem is the driver name that errors carry.
    static std::unique_ptr<MemoFile> create(const std::string& path, std::uint32_t blockSize = memo::kDefaultBlockSize,
                                            const std::string& subsystem = "DBFFPT");
    // Opens an existing file with the table's sharing and read-only mode and reads its header
    // under the shared memo lock. Failure raises "Open error" (1002, retry and default allowed);
    // an unreadable header or a zero block size "Corruption detected". nullptr on failure.
    static std::unique_ptr<MemoFile> open(const std::string& path, bool shared, bool readOnly,
                                          const std::string& subsystem = "DBFFPT");

    ~MemoFile();
    MemoFile(const MemoFile&) = delete;
    MemoFile& operator=(const MemoFile&) = delete;

    const std::string& path() const { return file_->path(); }
    std::uint32_t blockSize() const { return blockSize_; }
    int version() const { return version_; }
    bool shared() const { return file_->shared(); }
    bool readOnly() const { return file_->readOnly(); }

    // The value whose chain starts at block; block 0 is the empty text. nullopt when an error
    // was answered with default.
    std::optional<MemoValue> read(std::uint32_t block);
    // The length stored in the chain's header, 0 for block 0.
    std::optional<std::uint32_t> length(std::uint32_t block);

    // Stores value (nothing when its data is empty) in space no chain uses, never over the chain
    // at oldBlock, and then frees that chain (0: none); returns the first block of the new chain,
    // 0 for an empty value, nullopt when an error was answered with default. Holds the memo lock
    // throughout in shared use. A caller whose committed data still points at the old chain
    // passes 0 and frees it with releaseChains() once nothing points there any more.
    std::optional<std::uint32_t> write(std::uint32_t oldBlock, const MemoValue& value);
    // Frees the chains starting at blocks (0 entries and repeats ignored) under the memo lock.
    bool releaseChains(std::vector<std::uint32_t> blocks);

    // In exclusive use writes are gathered and the header is written once: commit writes out
    // whatever is still pending (closing does it too); flush also forces it to disk.
    bool commit();
    bool flush();

    // Empties the file: a fresh header on the open handle, the rest cut off. Exclusive use only.
    bool zap();

    // The free-space list as last loaded or written (for checks and tools).
    const std::vector<FreeRange>& freeRanges() const { return free_; }
    std::uint32_t nextFreeBlock() const { return nextFree_; }

    // Compacting: begin, copy each kept chain in record order (which gives its new block), then
    // finish, which replaces the file's content. Exclusive use only.
    class Pack;

private:
    class LockGuard;

    MemoFile(std::unique_ptr<platform::File> file, std::string subsystem);

    // Raise a memo error; true when the handler asked to retry, false for default.
    bool fail(int subCode, int osCode, bool canRetry, bool canDefault, const std::string& operation) const;
    bool failRead(std::int64_t got, const char* operation) const;

    bool writeFreshHeader(std::uint32_t blockSize);
    bool readHeader();
    bool parseHeader(std::string header);
    bool loadState();
    std::string checkState();
    bool overlapsKnownSpace(FreeRange r) const;
    std::optional<FreeRange> usedChain(std::uint32_t block, std::string& problem);
    std::optional<std::uint32_t> store(const std::vector<std::uint32_t>& oldBlocks, const MemoValue* value);
    bool extendTo(std::uint32_t blocks);

    std::uint64_t blocksFor(std::uint64_t dataLength) const;
    std::uint32_t listBlocks() const;
    std::uint32_t headerBlocks() const;
    std::uint64_t byteOffset(std::uint32_t block) const { return std::uint64_t(block) * blockSize_; }

    void release(FreeRange range);
    std::optional<std::uint32_t> allocate(std::uint64_t blocks);
    void normalise();
    bool writeChain(std::uint32_t block, std::uint32_t blocks, const MemoValue& value);
    bool writePadded(std::uint32_t block, std::uint64_t blocks, std::string& chain);
    bool writeBytes(std::uint64_t offset, const void* data, std::size_t n);
    bool saveState(const std::vector<FreeRange>& before, std::uint32_t nextFreeBefore);
    bool writeListBlocks();
    bool writeStateEnd(std::uint32_t nextFreeBefore);
    bool truncateTo(std::uint32_t blocks);
    bool lockMemo(platform::LockKind kind);

    std::unique_ptr<platform::File> file_;
    BufferedFile io_;
    std::string subsystem_;
    std::string header_;  // the 1024 header bytes as read, rewritten with new fields
    std::uint32_t blockSize_ = memo::kDefaultBlockSize;
    int version_ = 3;
    std::uint32_t nextFree_ = 0;
    std::uint32_t firstList_ = 0;  // byte offsets of the list blocks, 0 = none
    std::uint32_t secondList_ = 0;
    std::uint32_t counter_ = 0;
    std::vector<FreeRange> free_;  // sorted by size, smallest first
    bool stateLoaded_ = false;     // exclusive use keeps the state between writes
    bool headerDirty_ = false;     // the header in memory is newer than the file's
    std::string scratch_;          // the chain being written
};

class MemoFile::Pack {
public:
    // Creates the temporary file beside the memo file; raises "Exclusive required" on a shared
    // file and "Create error" when the temporary file cannot be made. nullptr on failure.
    static std::unique_ptr<Pack> begin(MemoFile& memo);
    ~Pack();
    Pack(const Pack&) = delete;
    Pack& operator=(const Pack&) = delete;

    // Copies the chain at block into the new file; returns its new block (0 for block 0).
    std::optional<std::uint32_t> copy(std::uint32_t block);
    // Copies the new content over the memo file and cuts it; the free-space list is then empty.
    bool finish();

private:
    Pack(MemoFile& memo, std::string tempPath, std::unique_ptr<MemoFile> temp);
    MemoFile& memo_;
    std::string tempPath_;
    std::unique_ptr<MemoFile> temp_;
};

}  // namespace storage
