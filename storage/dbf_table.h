// The table driver DBF: one table file (dbf_format.h) opened shared or exclusive, its record
// buffer, positioning with the phantom record after the last one, append, delete and recall,
// field values, commit, pack and zap, and the byte-range locks of lock_scheme.h.
//
// The memo driver and the index driver derive from Dbf and override the virtuals of WorkArea
// (workarea.h lists them); from here they use the protected accessors below: the record buffer,
// the table file, the lock state and the flags the table keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file.h"
#include "storage/dbf_format.h"
#include "storage/driver.h"
#include "storage/lock_scheme.h"
#include "storage/workarea.h"

namespace storage {

class Dbf : public WorkArea {
public:
    explicit Dbf(std::string driverName = "DBF");
    // Closes the table. A derived driver closes its own files in its destructor first, since
    // virtual calls made from here reach this class only.
    ~Dbf() override;

    bool create(const OpenInfo& info, const std::vector<Field>& fields) override;
    bool open(const OpenInfo& info) override;
    bool close() override;
    bool goTo(long recNo) override;
    bool goTop() override;
    bool goBottom() override;
    bool skipRaw(long count) override;
    bool append(bool releaseLocks) override;
    bool deleteRecord() override;
    bool recall() override;
    bool isDeleted() override;
    xbase::Value getValue(int pos) override;
    bool putValue(int pos, const xbase::Value& value) override;
    bool goHot() override;
    bool goCold() override;
    bool flush() override;
    long recordCount() override;
    long recordNumber() override { return recNo_; }
    bool pack() override;
    bool zap() override;
    bool readHeader() override;
    bool writeHeader() override;
    xbase::Value info(int code, const xbase::Value& newValue) override;
    bool lock(LockMethod method, long recNo) override;
    bool unlock(long recNo) override;
    bool rawLock(RawLock action, long recNo) override;

    // ---- state the drivers above and the commands read
    bool isOpen() const { return file_ != nullptr; }
    bool shared() const { return shared_; }
    bool readOnly() const { return readOnly_; }
    bool positioned() const { return positioned_; }
    bool tableLocked() const { return tableLocked_; }
    const std::vector<long>& lockedRecords() const { return lockedRecords_; }
    const std::string& fullName() const { return fullName_; }
    long headerLength() const { return headerLength_; }
    long recordLength() const { return recordLength_; }
    const LockScheme& lockScheme() const { return *scheme_; }
    dbf::MemoKind memoKind() const { return memoKind_; }
    bool hasMemoFields() const { return hasMemo_; }
    bool structuralIndex() const { return structuralIndex_; }
    // Marks (or clears) the structural-index flag; written with the next header write.
    void setStructuralIndex(bool on);
    // The name of the table file without its extension (memo and index files sit beside it).
    std::string baseName() const;

    // Registers DBF in the driver registry.
    static void registerDriver();

protected:
    // The current record's bytes, read from the file first when the buffer is not valid.
    std::uint8_t* record();
    bool hot() const { return hot_; }
    bool appended() const { return appended_; }
    platform::File* file() { return file_.get(); }
    // Set by a driver that wrote memo data since the last commit (flush then syncs the memo file).
    void markMemoWritten() { memoWritten_ = true; }
    bool memoWritten() const { return memoWritten_; }
    // Around the write of a changed record (goCold): prepareRecordWrite runs first and may refuse
    // the write; recordWritten follows with whether the record reached the file (false: the
    // change was given up). A driver keeping data the record points to orders its writes here.
    virtual bool prepareRecordWrite() { return true; }
    virtual bool recordWritten(bool /*written*/) { return true; }
    // Raises an error about the table file; returns true when the handler answered retry.
    bool fileError(int genCode, int subCode, int flags, int osCode = 0, const std::string& operation = {});
    // Blank buffer of the phantom (and a new) record.
    void blankRecord();
    // The registry settings of this work area's driver.
    const DriverSettings& driverSettings() const;

private:
    bool openFile(const OpenInfo& info);
    bool readDescriptors();
    bool readRecord();
    bool writeRecord();
    // Writes n bytes of consecutive records from record first, asking again on failure.
    bool writeRecords(long first, const std::uint8_t* bytes, std::size_t n);
    // Writes the appended records still held back; false when that failed for good.
    bool flushAppended();
    bool readAhead();
    void dropReadAhead();
    long countFromFileSize();
    void refreshCount();
    void setPhantom();
    bool lockRecord(long recNo);
    bool unlockRecord(long recNo);
    void releaseRecordLocks();
    void releaseAllLocks();
    bool checkWritable();
    bool setDeletionFlag(bool deleted);
    bool cutAfterRecords();
    // Where the last full record ends, and whether the file stops there with the end-of-file byte.
    std::int64_t recordsEnd() const;
    bool endsAfterRecords();
    std::string resolveName(const std::string& name) const;
    int resolveLockScheme();
    void rereadAfterLock();

    std::unique_ptr<platform::File> file_;
    std::string fullName_;
    std::uint8_t header_[dbf::kHeaderSize] = {};
    long headerLength_ = 0;
    long recordLength_ = 0;
    dbf::TableKind tableKind_ = dbf::TableKind::Standard;
    dbf::MemoKind memoKind_ = dbf::MemoKind::None;
    bool encrypted_ = false;
    bool hasMemo_ = false;
    bool structuralIndex_ = false;
    bool autoIncrement_ = false;
    int codePageMark_ = 0;
    int lockSchemeNo_ = 0;
    std::unique_ptr<LockScheme> scheme_;

    long recCount_ = 0;
    long recNo_ = 0;
    std::vector<std::uint8_t> buffer_;
    bool positioned_ = false;
    bool validBuffer_ = false;
    bool hot_ = false;
    bool appended_ = false;
    bool deletedFlag_ = false;
    bool updateHeader_ = false;
    bool dataWritten_ = false;
    bool memoWritten_ = false;
    bool closing_ = false;  // a close has begun (and, when it is still set, was broken off)

    bool shared_ = false;
    bool readOnly_ = false;
    bool tableLocked_ = false;
    bool headerLocked_ = false;
    std::vector<long> lockedRecords_;

    // In exclusive use appended records are held back and written together (at a commit, a
    // close, before any read of the file, or every 64 KB): the records from appendedFirst_ on.
    std::vector<std::uint8_t> appendedRun_;
    long appendedFirst_ = 0;

    // Records read ahead in exclusive use.
    std::vector<std::uint8_t> ahead_;
    long aheadFirst_ = 0;
    long aheadCount_ = 0;
    long lastRead_ = 0;
};

}  // namespace storage
