// One open compound index file: its orders (listed by the order directory, whose header is the
// file header), page reads and writes, the free-page list, the read and write locks with their
// counts and the change counter through which copies of the program sharing the file notice
// each other's changes, and the creation, replacement and rebuilding of orders.
#pragma once

#include <cstdint>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "storage/cdx_order.h"
#include "storage/cdx_sort.h"

namespace storage::cdx {

// Tells the key type ('C', 'N', 'D', 'T', 'L') of an order from its key and condition texts, or
// 0 when they do not make a usable order. The table driver compiles the texts to answer.
using KeyTypeResolver = std::function<char(const std::string& keyExpr, const std::string& forExpr)>;

struct FileOptions {
    platform::Share share = platform::Share::Exclusive;
    platform::Access access = platform::Access::ReadWrite;
    std::string tableName;  // named in integrity failures
    // Memory the changed pages held in the caches in exclusive use may take before they are
    // written.
    std::size_t heldBytesLimit = std::size_t{32} << 20;
};

struct BuildOptions {
    std::uint32_t maxRec = 0;  // the table's record count
    long runCapacity = 0;      // entries of one sort run (0: from the memory budget)
};

// Adds the keys of every qualifying record to the sorter.
using KeyFeed = std::function<void(KeySorter&)>;

class IndexFile {
public:
    // Opens an existing file. Errors are raised to the error handler: "Open error" (21/1003),
    // or "Corruption detected" (32/1012) for a file of 1024 bytes or less, an unreadable order
    // directory, or an order the resolver refuses. Returns nullptr when the error is defaulted.
    static std::unique_ptr<IndexFile> open(const std::string& path, const FileOptions& options,
                                           const KeyTypeResolver& resolver);
    // Creates the file anew (truncating it) with an empty order directory; "Create error"
    // (20/1006) when that fails.
    static std::unique_ptr<IndexFile> create(const std::string& path, const FileOptions& options);
    ~IndexFile();
    IndexFile(const IndexFile&) = delete;
    IndexFile& operator=(const IndexFile&) = delete;

    // Closes the file, writing what is still held back; closing it while locked is an integrity
    // failure.
    void close();
    // Writes the pages held back in exclusive use ("Write in index page failed." when that fails).
    void flush();

    const std::string& path() const { return path_; }
    bool shared() const { return file_->shared(); }
    bool readOnly() const { return file_->readOnly(); }

    // The orders in creation order.
    const std::vector<std::unique_ptr<Order>>& orders() const { return orders_; }
    Order* findOrder(std::string_view name) const;
    Order& directory() { return *dir_; }

    // Creates an order, replacing one of the same name, and builds it from the keys fed. Raises
    // "Data width error" (34/1054) when key and condition texts are too long together.
    Order* createOrder(const OrderProperties& props, const BuildOptions& build, const KeyFeed& feed);
    void deleteOrder(std::string_view name);
    // Recreates the file with the same orders in the same sequence, each built from feed.
    void rebuild(const BuildOptions& build, const std::function<void(const OrderProperties&, KeySorter&)>& feed);

    // Locks with counts (in exclusive use they only count).
    void lockRead();
    void unlockRead();
    void lockWrite();
    void unlockWrite();
    // Releases one lock without writing, while an exception unwinds.
    void abandonLock(bool write);
    int readLocks() const { return readLocks_; }
    int writeLocks() const { return writeLocks_; }
    std::uint32_t changeCounter() const { return counter_; }
    std::uint32_t freeHead() const { return freeHead_; }

    // Page services of the orders.
    void readPage(std::uint32_t offset, std::uint8_t* buf);
    void writePage(std::uint32_t offset, const std::uint8_t* buf);
    // Writes count consecutive pages from offset in one go.
    void writePages(std::uint32_t offset, const std::uint8_t* buf, std::size_t count);
    std::uint32_t takePage();
    void releasePage(std::uint32_t offset);
    // Upper bound on the pages of the file, to stop walks that would loop on a damaged file.
    std::size_t pageCountLimit() const { return nextPage_ / 512 + 2; }

private:
    IndexFile(std::unique_ptr<platform::File> file, std::string path, const FileOptions& options);
    [[noreturn]] void fail(int number, const char* message);
    void loadOrders(const KeyTypeResolver& resolver);
    void checkFreeList();
    void placeLock(bool write);
    void releaseLock();
    void checkCounter();
    void flushChanges();
    // In exclusive use nobody else can see the file, so writes are held in memory and reach
    // the disk together (on flush, close, or when they take too much memory): changed pages
    // stay in the orders' caches, other pages (free pages, headers, built pages) are held
    // encoded. An operation abandoned by an exception drops the caches, and with them what
    // finished operations left there; the index must then be rebuilt, as after a crash.
    bool holdsWrites() const { return !file_->shared() && !file_->readOnly(); }
    void trimCaches();
    std::size_t heldChanges();
    // Whether the changed pages held in the caches take more memory than allowed; the memory
    // is summed again only after a quarter more pages changed, so that asking costs little.
    bool heldOverBudget();
    // Writes the encoded pages held back, then encodes the orders' changed pages and writes
    // them in runs of consecutive pages; false when a write failed.
    bool writeChangedPages();
    bool writeHeldHead();
    bool writeHeld();
    void readLink(std::uint32_t offset, std::uint8_t* link);
    // Writes the head (and in shared use the change counter after it); false when that fails.
    bool writeFreeHead(std::size_t length, const std::uint8_t* buf);
    void resetFile();
    std::uint32_t takeHeader();
    void writeHeader(std::uint32_t offset, const OrderHeader& h);
    Order* buildOrder(const OrderProperties& props, const BuildOptions& build, const KeyFeed& feed);
    void removeOrder(Order* order);
    // Calls f(Order&) for the order directory and every order.
    template <class F>
    void forEachOrder(F f)
    {
        if (dir_) f(*dir_);
        for (auto& o : orders_) f(*o);
    }

    std::unique_ptr<platform::File> file_;
    std::string path_;
    std::string tableName_;
    std::size_t heldBytesLimit_;
    std::size_t nextHeldCheck_ = kHeldCheckStep;
    static constexpr std::size_t kHeldCheckStep = 16;
    std::unique_ptr<Order> dir_;
    std::vector<std::unique_ptr<Order>> orders_;
    std::uint32_t freeHead_ = 0;
    std::uint32_t counter_ = 0;
    std::uint32_t freeHeadOnDisk_ = 0;  // in exclusive use it may lag behind freeHead_
    std::uint32_t nextPage_ = 0;
    std::vector<std::uint32_t> released_;
    std::map<std::uint32_t, std::array<std::uint8_t, kPageSize>> held_;  // by offset, written in order
    int readLocks_ = 0;
    int writeLocks_ = 0;
    bool fileLocked_ = false;
    std::int64_t readLockOffset_ = 0;
    bool written_ = false;
    bool closed_ = false;
};

// Holds a read or write lock of an index file for a scope.
class ReadLock {
public:
    explicit ReadLock(IndexFile& f);
    ~ReadLock() noexcept(false);  // an unlock may stop on a broken lock count
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

private:
    IndexFile& f_;
    int exceptions_;
};

class WriteLock {
public:
    explicit WriteLock(IndexFile& f);
    ~WriteLock() noexcept(false);
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    IndexFile& f_;
    int exceptions_;
};

// Blank-padded directory key of an order name.
std::string directoryKey(std::string_view name);

}  // namespace storage::cdx
