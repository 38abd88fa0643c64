// The table driver DBF: file open and create, header and descriptors, the record buffer and
// positioning, append, delete and recall, pack and zap, commit, and locks.
#include "storage/dbf_table.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

#include "storage/dbf_field.h"
#include "storage/engine_error.h"
#include "storage/file_name.h"
#include "storage/settings.h"
#include "xbase/date.h"
#include "xbase/ascii_case.h"
#include "xbase/byte_order.h"

namespace storage {

using xbase::Value;
namespace gen = xbase::gen;

using xbase::get16;
using xbase::get32;
using xbase::put16;
using xbase::put32;

namespace {

// Pause between tries of the header lock in rawLock(), which keeps trying until it gets the lock.
constexpr auto kLockRetry = std::chrono::milliseconds(20);
// Size of one read-ahead batch. It is also the size at which a run of appended records, or a run
// of records moved by pack(), is written out. For example, a record length of 31 gives 65536 / 31
// = 2114 records per batch.
constexpr long kReadAheadBytes = 64 * 1024;

// The code page of the program's text, and so of the tables it creates without naming one.
constexpr const char* kProgramCodePage = "cp1252";

// Upper-cases the ASCII letters of a field name and keeps at most dbf::kMaxFieldName characters,
// so create() can copy the result into the descriptor's name bytes.
std::string upperName(const std::string& s)
{
    std::string out;
    for (char c : s) {
        // The length is checked before each character is added, so the output never exceeds the
        // limit.
        if (out.size() == dbf::kMaxFieldName) break;
        out += xbase::upperAscii(c);
    }
    return out;
}

}  // namespace

Dbf::Dbf(std::string driverName) : WorkArea(std::move(driverName)) {}

Dbf::~Dbf()
{
    // A destructor must not unwind: a failure while closing has already been reported to the
    // error handler, and the files are closed in any case.
    try {
        // The call is qualified, so Dbf's own close() runs here.
        Dbf::close();
    } catch (const xbase::BreakError&) {
    }
}

// Builds the DBF driver entry. Its factory makes a plain Dbf. Its info handler answers three
// settings codes and returns nullopt for every other code.
void Dbf::registerDriver()
{
    Driver d;
    d.name = "DBF";
    d.make = [] { return std::make_unique<Dbf>(); };
    d.info = [](Driver& self, int code, const Value& v) -> std::optional<Value> {
        switch (code) {
        case rddi::kTableExt: return extensionSetting(self.settings.tableExt, v);
        case rddi::kTableKind: return numberSetting(self.settings.tableKind, v);
        // Returns the scheme in effect before the call: the driver's own if set, otherwise the
        // program's. A number from 0 to 5 replaces the driver's own; 0 clears it, so
        // resolveLockScheme() falls through to the program setting.
        case rddi::kLockScheme: {
            Value old = Value::number(self.settings.lockScheme != 0 ? self.settings.lockScheme
                                                                    : settings().lockScheme);
            if (v.isNumber() && v.asNumber() >= 0 && v.asNumber() <= 5)
                self.settings.lockScheme = static_cast<int>(v.asNumber());
            return old;
        }
        default: return std::nullopt;
        }
    };
    storage::registerDriver(std::move(d));
}

const DriverSettings& Dbf::driverSettings() const
{
    // Used when no driver of this name is registered. It is static, so the returned reference
    // stays valid.
    static const DriverSettings kDefaults;
    const Driver* d = findDriver(driverName());
    return d != nullptr ? d->settings : kDefaults;
}

std::string Dbf::resolveName(const std::string& name) const
{
    // Passes the driver's table extension to completeFileName with the given name.
    return completeFileName(name, driverSettings().tableExt);
}

// Takes the first non-zero of: this area's scheme, the driver's, the program's. If all three are
// zero, it uses 1. For example, area 0, driver 0 and program 2 give 2.
int Dbf::resolveLockScheme()
{
    if (lockSchemeNo_ != 0) return lockSchemeNo_;
    if (driverSettings().lockScheme != 0) return driverSettings().lockScheme;
    if (settings().lockScheme != 0) return settings().lockScheme;
    return 1;
}

// Returns true only when the handler answers Retry. Callers loop as "while the operation fails, if
// fileError() is false, give up".
bool Dbf::fileError(int genCode, int subCode, int flags, int osCode, const std::string& operation)
{
    xbase::Error e = engineError(genCode, subCode, fullName_, flags, osCode);
    e.operation = operation;
    return raiseError(e) == xbase::ErrorAnswer::Retry;
}

std::string Dbf::baseName() const { return stripExtension(fullName_); }

// Marks the header dirty so the next writeHeader() stores the changed flag.
void Dbf::setStructuralIndex(bool on)
{
    structuralIndex_ = on;
    updateHeader_ = true;
}

// ---------------------------------------------------------------- create and open

bool Dbf::create(const OpenInfo& info, const std::vector<Field>& fields)
{
    fullName_ = resolveName(info.fileName);
    const DriverSettings& ds = driverSettings();
    // A table kind outside 1..3 falls back to 1.
    tableKind_ = static_cast<dbf::TableKind>(ds.tableKind >= 1 && ds.tableKind <= 3 ? ds.tableKind : 1);
    // A memo kind of 0 in the driver settings means FPT.
    memoKind_ = ds.memoKind != 0 ? static_cast<dbf::MemoKind>(ds.memoKind) : dbf::MemoKind::Fpt;
    const long n = static_cast<long>(fields.size());
    // The header holds the fixed part, one descriptor per field, the terminator and a zero byte.
    // The end-of-file byte comes after the header and is not counted.
    if (dbf::kDescriptorSize * n + dbf::kHeaderSize + 2 > dbf::kMaxHeaderLength) {
        fileError(gen::kCreate, sub::kDataWidth, kNoFlags);
        return false;
    }
    // Check every field first, so that a refused structure leaves no file behind.
    std::vector<Field> checked = fields;
    // Offsets start at 1 because byte 0 of each record is the deletion flag. For example, C(10),
    // M(10) and M(10) land at 1, 11 and 21, giving a record length of 31.
    recordLength_ = 1;
    hasMemo_ = false;
    for (Field& f : checked) {
        f.name = upperName(f.name);
        // Each field is first normalised and validated against the memo kind. A refusal raises a
        // data type error carrying the field name, before any file exists.
        if (!dbf::fieldForCreate(f, memoKind_)) {
            xbase::Error e = engineError(gen::kDataType, sub::kDataType, fullName_, kNoFlags);
            e.operation = f.name;
            raiseError(e);
            return false;
        }
        f.offset = static_cast<int>(recordLength_);
        recordLength_ += f.length;
        hasMemo_ = hasMemo_ || dbf::isMemoType(f);
    }
    // The record length is stored in a 16-bit header field.
    if (recordLength_ > 0xFFFF) {
        fileError(gen::kCreate, sub::kDataWidth, kNoFlags);
        return false;
    }
    int osError = 0;
    // The file is created exclusively, replacing any file of that name. The loop ends only when
    // the open succeeds or the handler declines to retry.
    while (!(file_ = platform::File::open(fullName_, platform::Access::ReadWrite, platform::Share::Exclusive,
                                          platform::Disposition::CreateAlways, osError))) {
        if (!fileError(gen::kCreate, sub::kCreate, kRetry, osError)) return false;
    }
    // The checked fields replace the area's fields only once the file exists.
    fields_ = std::move(checked);
    headerLength_ = dbf::kDescriptorSize * n + dbf::kHeaderSize + 2;
    recCount_ = 0;
    shared_ = false;
    readOnly_ = false;
    lockSchemeNo_ = resolveLockScheme();
    // The lock ranges depend on the header and record lengths, so they are built after both are
    // known.
    scheme_ = std::make_unique<LockScheme>(lockSchemeNo_, structuralIndex_, headerLength_, recordLength_);
    // The mark is looked up from the requested code page, lower-cased, or from the program's code
    // page when none is given.
    codePageMark_ = dbf::codePageMark(xbase::lowerAscii(info.codePage.empty() ? kProgramCodePage : info.codePage).c_str());
    // With zero records in exclusive use, writeHeader() goes through cutAfterRecords(). That
    // writes the end-of-file byte at headerLength_ and sizes the file to headerLength_ + 1 before
    // the 32 header bytes are stored. The descriptors written next fill the gap between them.
    std::memset(header_, 0, sizeof header_);
    updateHeader_ = true;
    if (!writeHeader()) return false;

    // There are three trailing bytes: the terminator and the zero byte end the header, and the
    // end-of-file byte falls exactly at headerLength_.
    std::vector<std::uint8_t> desc(static_cast<std::size_t>(dbf::kDescriptorSize * n + 3), 0);
    for (long i = 0; i < n; ++i) {
        const Field& f = fields_[static_cast<std::size_t>(i)];
        std::uint8_t* d = desc.data() + dbf::kDescriptorSize * i;
        std::memcpy(d + dbf::kFieldName, f.name.data(), f.name.size());
        d[dbf::kFieldType] = static_cast<std::uint8_t>(f.type);
        // Only extended tables store each field's offset in its descriptor.
        if (tableKind_ == dbf::TableKind::Extended) put16(d + dbf::kFieldOffset, f.offset);
        // A character field's length takes two bytes from kFieldLength on, so it can exceed 255.
        // readDescriptors() reads it back the same way.
        if (f.type == 'C') {
            put16(d + dbf::kFieldLength, f.length);
        } else {
            d[dbf::kFieldLength] = static_cast<std::uint8_t>(f.length);
            d[dbf::kFieldDecimals] = static_cast<std::uint8_t>(f.decimals);
        }
        d[dbf::kFieldFlags] = static_cast<std::uint8_t>(f.flags);
    }
    desc[desc.size() - 3] = dbf::kTerminator;
    desc[desc.size() - 2] = 0x00;
    desc[desc.size() - 1] = dbf::kEofByte;
    while (file_->writeAt(dbf::kHeaderSize, desc.data(), desc.size()) != static_cast<std::int64_t>(desc.size())) {
        if (!fileError(gen::kWrite, sub::kWrite, kRetry, file_->lastError())) return false;
    }
    // The memo file is made only after the table file is complete.
    if (hasMemo_ && !createMemoFile(info)) return false;
    buffer_.assign(static_cast<std::size_t>(recordLength_), ' ');
    // The record count comes from the file size: header plus the end-of-file byte gives 0 records.
    recCount_ = countFromFileSize();
    return goTop();
}

bool Dbf::open(const OpenInfo& info)
{
    fullName_ = resolveName(info.fileName);
    // The scheme number is fixed before the header is read. The LockScheme itself is built once
    // the lengths are known.
    lockSchemeNo_ = resolveLockScheme();
    shared_ = info.shared;
    readOnly_ = info.readOnly;
    int osError = 0;
    // The access mode follows readOnly_ and the sharing mode follows shared_. The loop retries
    // while the handler answers Retry.
    while (!(file_ = platform::File::open(
                 fullName_, readOnly_ ? platform::Access::ReadOnly : platform::Access::ReadWrite,
                 shared_ ? platform::Share::Shared : platform::Share::Exclusive, platform::Disposition::OpenExisting,
                 osError))) {
        if (!fileError(gen::kOpen, sub::kOpen, kRetry | kDefault, osError)) return false;
    }
    // On any failure the file is let go, so the area is left without an open table.
    if (!readHeader() || !readDescriptors()) {
        file_.reset();
        return false;
    }
    scheme_ = std::make_unique<LockScheme>(lockSchemeNo_, structuralIndex_, headerLength_, recordLength_);
    if (hasMemo_ && !openMemoFile(info)) {
        file_.reset();
        return false;
    }
    buffer_.assign(static_cast<std::size_t>(recordLength_), ' ');
    // This replaces the count read from the header. For example, a header saying 10 over a file
    // holding 9 whole records and part of a tenth gives 9.
    recCount_ = countFromFileSize();
    return goTop();
}

// Reads the fixed header and rejects unknown versions and impossible lengths.
bool Dbf::readHeader()
{
    for (;;) {
        const std::int64_t got = file_->readAt(0, header_, sizeof header_);
        if (got == static_cast<std::int64_t>(sizeof header_)) break;
        // A short read with no system error is reported with OS code 0.
        if (!fileError(gen::kRead, sub::kRead, kRetry, got < 0 ? file_->lastError() : 0)) return false;
    }
    const dbf::VersionInfo v = dbf::decodeVersion(header_[dbf::kVersion], header_[dbf::kTableFlags]);
    headerLength_ = get16(header_ + dbf::kHeaderLength);
    recordLength_ = get16(header_ + dbf::kRecordLength);
    // The header must fit at least one descriptor and the terminator. The record length must be at
    // least 1, the deletion flag, which also keeps countFromFileSize() from dividing by zero.
    if (!v.ok || headerLength_ < dbf::kHeaderSize + dbf::kDescriptorSize + 1 || recordLength_ < 1) {
        fileError(gen::kCorruption, sub::kCorruption, kNoFlags);
        return false;
    }
    tableKind_ = v.table;
    memoKind_ = v.memo;
    encrypted_ = v.encrypted;
    structuralIndex_ = (header_[dbf::kTableFlags] & dbf::kFlagStructuralIndex) != 0;
    codePageMark_ = header_[dbf::kCodePageMark];  // kept as it is by every later header write
    // Provisional: open() and create() replace it with the count from the file size.
    recCount_ = get32(header_ + dbf::kRecordCount);
    return true;
}

// Reads as many whole descriptor slots as the header length allows and stops early at the
// terminator byte.
bool Dbf::readDescriptors()
{
    const long count = (headerLength_ - dbf::kHeaderSize) / dbf::kDescriptorSize;
    std::vector<std::uint8_t> desc(static_cast<std::size_t>(count * dbf::kDescriptorSize));
    for (;;) {
        const std::int64_t got = file_->readAt(dbf::kHeaderSize, desc.data(), desc.size());
        if (got == static_cast<std::int64_t>(desc.size())) break;
        const bool systemError = got < 0;
        // A short read without a system error means the header promises more bytes than the file
        // holds, and is reported as corruption.
        if (!fileError(systemError ? gen::kRead : gen::kCorruption, systemError ? sub::kRead : sub::kCorruption,
                       kRetry, systemError ? file_->lastError() : 0))
            return false;
    }
    fields_.clear();
    hasMemo_ = false;
    long offset = 1;
    for (long i = 0; i < count; ++i) {
        const std::uint8_t* d = desc.data() + dbf::kDescriptorSize * i;
        if (d[0] == dbf::kTerminator) break;
        Field f;
        const auto* name = reinterpret_cast<const char*>(d + dbf::kFieldName);
        // The name bytes need not end in a zero, so strnlen bounds the name at the maximum length.
        f.name.assign(name, strnlen(name, dbf::kMaxFieldName));
        f.type = static_cast<char>(d[dbf::kFieldType]);
        if (f.type == 'C') {
            f.length = static_cast<int>(get16(d + dbf::kFieldLength));
        } else {
            f.length = d[dbf::kFieldLength];
            f.decimals = d[dbf::kFieldDecimals];
        }
        // Field flags are taken only from extended tables. Elsewhere they stay at the Field
        // default.
        if (tableKind_ == dbf::TableKind::Extended) f.flags = d[dbf::kFieldFlags];
        if (f.name.empty() || !dbf::fieldForOpen(f, tableKind_)) {
            xbase::Error e = engineError(gen::kCorruption, sub::kCorruption, fullName_, kNoFlags);
            e.operation = f.name;
            raiseError(e);
            return false;
        }
        f.offset = static_cast<int>(offset);
        offset += f.length;
        hasMemo_ = hasMemo_ || dbf::isMemoType(f);
        // Any field whose flags have the 8 bit set turns on autoIncrement_, which writeHeader()
        // passes to encodeVersion.
        autoIncrement_ = autoIncrement_ || (f.flags & 8) != 0;
        fields_.push_back(std::move(f));
    }
    // The records must hold exactly the fields, and the descriptors must fit the header.
    if (fields_.empty() || offset != recordLength_ ||
        headerLength_ < dbf::kHeaderSize + dbf::kDescriptorSize * static_cast<long>(fields_.size()) + 1) {
        fileError(gen::kCorruption, sub::kCorruption, kNoFlags);
        return false;
    }
    return true;
}

bool Dbf::close()
{
    // Closing an area with no table is a success.
    if (!file_) return true;
    // A close that the error handler broke off is not tried again (the destructors close once
    // more): the table's writes have failed and been reported, and the file is let go as it is.
    const bool brokenOff = closing_;
    // closing_ is set before any write, so a close re-entered while this one is broken off sees
    // brokenOff and skips the writes.
    closing_ = true;
    bool ok = !brokenOff;
    if (!brokenOff) {
        // The pending record is written first and then the buffered appended run. "&& ok" keeps
        // the second step running even when the first has failed.
        ok = goCold();
        ok = flushAppended() && ok;
    }
    // Locks are released even after a broken-off close.
    releaseAllLocks();
    if (!brokenOff) {
        // The header is written only when it is dirty and the file can be written.
        if (updateHeader_ && !readOnly_) ok = writeHeader() && ok;
        if (settings().hardCommit && dataWritten_) file_->flush();
    }
    // Appended records not yet written are dropped here, which matters when the writes were
    // skipped.
    appendedRun_.clear();
    ok = closeMemoFile() && ok;
    closing_ = false;
    file_.reset();
    buffer_.clear();
    fields_.clear();
    dropReadAhead();
    recCount_ = recNo_ = 0;
    // Every state flag is cleared so the same object can open or create another table.
    positioned_ = validBuffer_ = hot_ = appended_ = updateHeader_ = false;
    return ok;
}

// ---------------------------------------------------------------- header

bool Dbf::writeHeader()
{
    // Refused on read-only tables with a read-only error.
    if (readOnly_) {
        fileError(gen::kReadOnly, sub::kReadOnly, kNoFlags);
        return false;
    }
    const dbf::VersionBytes vb = dbf::encodeVersion(tableKind_, memoKind_, hasMemo_, encrypted_, structuralIndex_,
                                                    autoIncrement_, codePageMark_);
    header_[dbf::kVersion] = vb.version;
    header_[dbf::kTableFlags] = vb.flags;
    header_[dbf::kCodePageMark] = vb.codePageMark;
    // The date of the last update is stored as year (tm_year, counted from 1900, modulo 256),
    // month and day. info(kLastUpdate) adds 1900 back.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    header_[dbf::kYear] = static_cast<std::uint8_t>(local.tm_year % 256);
    header_[dbf::kMonth] = static_cast<std::uint8_t>(local.tm_mon + 1);
    header_[dbf::kDay] = static_cast<std::uint8_t>(local.tm_mday);

    bool tookLock = false;
    // In shared use the header lock is taken unless it is already held, as it is during an append.
    // The count stored is the larger of this area's and the file's, so records appended by another
    // process are not dropped from the header.
    if (shared_) {
        tookLock = !headerLocked_;
        if (tookLock) rawLock(RawLock::HeaderLock, 0);
        recCount_ = std::max(recCount_, countFromFileSize());
    } else if (!cutAfterRecords()) {
        return false;
    }
    put32(header_ + dbf::kRecordCount, recCount_);
    put16(header_ + dbf::kHeaderLength, headerLength_);
    put16(header_ + dbf::kRecordLength, recordLength_);
    bool ok = true;
    while (file_->writeAt(0, header_, sizeof header_) != static_cast<std::int64_t>(sizeof header_)) {
        if (!fileError(gen::kWrite, sub::kWrite, kRetry | kDefault, file_->lastError())) {
            ok = false;
            break;
        }
    }
    if (ok) {
        // The dirty mark is cleared only after a full write.
        updateHeader_ = false;
        dataWritten_ = true;
    }
    // Only a lock this call took is released. A lock held by append() stays until append()
    // releases it.
    if (tookLock) rawLock(RawLock::HeaderUnlock, 0);
    return ok;
}

// In exclusive use the file ends right after the records, with the end-of-file byte: bytes of a
// record cut short (a copy killed while appending, a full disk) go, and a missing end-of-file
// byte is put back.
bool Dbf::cutAfterRecords()
{
    // The header never counts records that are not in the file: those not yet written go now,
    // and those whose write failed (a full disk) are not counted.
    if (!flushAppended()) return false;
    // The count is lowered to the whole records the file holds after the flush.
    recCount_ = std::min(recCount_, countFromFileSize());
    if (endsAfterRecords()) return true;
    // The end of the file is about to change, so records read ahead may no longer match it.
    dropReadAhead();
    const std::int64_t end = recordsEnd();
    const std::uint8_t eofByte = dbf::kEofByte;
    // For example, with headerLength_ 97, recordLength_ 31 and 3 records, the byte goes at 190 and
    // the file is cut to 191 bytes.
    while (file_->writeAt(end, &eofByte, 1) != 1 || !file_->truncate(end + 1)) {
        if (!fileError(gen::kWrite, sub::kWrite, kRetry | kDefault, file_->lastError())) return false;
    }
    return true;
}

// File offset just past the last counted record.
std::int64_t Dbf::recordsEnd() const { return headerLength_ + static_cast<std::int64_t>(recCount_) * recordLength_; }

bool Dbf::endsAfterRecords()
{
    const std::int64_t end = recordsEnd();
    std::uint8_t last = 0;
    // True only when the file is exactly one byte longer than the records and that byte is the
    // end-of-file mark.
    return file_->size() == end + 1 && file_->readAt(end, &last, 1) == 1 && last == dbf::kEofByte;
}

// Counts only whole records, so the end-of-file byte and a partial record are ignored. For
// example, size 191 with header 97 and record 31 gives 94 / 31 = 3.
long Dbf::countFromFileSize()
{
    const std::int64_t size = file_->size();
    if (size < headerLength_) return 0;
    return static_cast<long>((size - headerLength_) / recordLength_);
}

// Only shared use re-reads the count. It is skipped while an appended record is pending, because
// this area's count is then ahead of the file.
void Dbf::refreshCount()
{
    if (!shared_ || appended_) return;
    recCount_ = countFromFileSize();
}

long Dbf::recordCount()
{
    if (!file_) return 0;
    refreshCount();
    return recCount_;
}

// ---------------------------------------------------------------- positioning

void Dbf::blankRecord()
{
    // Marks the record live and fills every field with its blank form.
    buffer_[0] = dbf::kLiveFlag;
    for (const Field& f : fields_) dbf::blankField(f, buffer_.data() + f.offset);
}

// The phantom record sits one past the last record with both BOF and EOF set. Its buffer is valid
// and blank, and positioned_ is false, so putValue() and setDeletionFlag() leave it alone.
void Dbf::setPhantom()
{
    recNo_ = recCount_ + 1;
    bof_ = eof_ = true;
    positioned_ = false;
    validBuffer_ = true;
    deletedFlag_ = false;
    blankRecord();
}

// Writes any pending change first. The count is refreshed only when the target lies past it, so
// records appended elsewhere become reachable. The record itself is read later, by record().
bool Dbf::goTo(long recNo)
{
    if (!goCold()) return false;
    if (recNo > recCount_) refreshCount();
    found_ = false;
    if (recNo >= 1 && recNo <= recCount_) {
        recNo_ = recNo;
        positioned_ = true;
        validBuffer_ = false;
        bof_ = eof_ = false;
    } else {
        setPhantom();
    }
    return true;
}

// Positions on record 1 and then calls skipFilter with direction 1.
bool Dbf::goTop()
{
    top_ = true;
    bottom_ = false;
    if (!goTo(1)) return false;
    return skipFilter(1);
}

bool Dbf::goBottom()
{
    if (!goCold()) return false;
    refreshCount();
    bottom_ = true;
    top_ = false;
    // On an empty table this is goTo(0), which lands on the phantom record.
    if (!goTo(recCount_)) return false;
    return skipFilter(-1);
}

// A count of 0 rereads the current record but keeps its BOF and EOF flags, which goTo() would
// otherwise reset.
bool Dbf::skipRaw(long count)
{
    if (count == 0) {
        const bool bof = bof_;
        const bool eof = eof_;
        if (!goTo(recNo_)) return false;
        bof_ = bof;
        eof_ = eof;
        return true;
    }
    // Moving back past the first record lands on record 1 with BOF set. For example, from record
    // 3, -2 goes to 1 normally, while -5 also goes to 1 but with BOF set.
    if (count > 0 || -count < recNo_) return goTo(recNo_ + count);
    if (!goTo(1)) return false;
    bof_ = true;
    return true;
}

// ---------------------------------------------------------------- record buffer

std::uint8_t* Dbf::record()
{
    // Records are read lazily on first access after a move.
    if (!validBuffer_) readRecord();
    return buffer_.data();
}

bool Dbf::readRecord()
{
    // The phantom record's buffer is already blank and valid.
    if (!positioned_) {
        validBuffer_ = true;
        return true;
    }
    // In shared use another process may have appended the record since the count was last taken.
    if (recNo_ > recCount_) refreshCount();
    if (recNo_ > recCount_) {
        setPhantom();
        return true;
    }
    // Read-ahead is used only in exclusive use, where no other process writes the file.
    if (!shared_ && readAhead()) {
        validBuffer_ = true;
        deletedFlag_ = buffer_[0] == dbf::kDeletedFlag;
        return true;
    }
    const std::int64_t at = headerLength_ + static_cast<std::int64_t>(recNo_ - 1) * recordLength_;
    for (;;) {
        // A buffered appended run is written before reading, so the file holds the record. If that
        // write fails, the buffer is blanked instead.
        if (!flushAppended()) {
            blankRecord();
            break;
        }
        const std::int64_t got = file_->readAt(at, buffer_.data(), buffer_.size());
        if (got == static_cast<std::int64_t>(buffer_.size())) break;
        // When the handler declines to retry, the buffer is blanked. The function still reports
        // success and marks the buffer valid.
        if (!fileError(gen::kRead, sub::kRead, kRetry | kDefault, got < 0 ? file_->lastError() : 0)) {
            blankRecord();
            break;
        }
    }
    validBuffer_ = true;
    deletedFlag_ = buffer_[0] == dbf::kDeletedFlag;
    return true;
}

// In exclusive use nobody else writes the file, so records read in order are fetched many at a
// time; the copy is kept up to date by writeRecord() and dropped when the file is cut.
bool Dbf::readAhead()
{
    const long slot = recNo_ - aheadFirst_;
    if (slot < 0 || slot >= aheadCount_) {
        // A new batch is fetched only when reading in order. lastRead_ is updated even for an
        // out-of-order read, so the next record after it starts a batch.
        const bool sequential = recNo_ == lastRead_ + 1;
        lastRead_ = recNo_;
        if (!sequential) return false;
        if (!flushAppended()) return false;
        // A batch holds at least one record, even when a single record exceeds the batch size.
        const long records = std::max(1L, kReadAheadBytes / recordLength_);
        ahead_.resize(static_cast<std::size_t>(records * recordLength_));
        const std::int64_t at = headerLength_ + static_cast<std::int64_t>(recNo_ - 1) * recordLength_;
        const std::int64_t got = file_->readAt(at, ahead_.data(), ahead_.size());
        aheadFirst_ = recNo_;
        // Near the end of the file the read is short, and the division drops a partial record and
        // the end-of-file byte.
        aheadCount_ = got > 0 ? static_cast<long>(got / recordLength_) : 0;
        if (aheadCount_ == 0) return false;
    }
    lastRead_ = recNo_;
    std::memcpy(buffer_.data(), ahead_.data() + (recNo_ - aheadFirst_) * recordLength_, buffer_.size());
    return true;
}

void Dbf::dropReadAhead()
{
    // With lastRead_ at 0, the next read of record 1 counts as sequential.
    aheadCount_ = 0;
    lastRead_ = 0;
}

bool Dbf::writeRecord()
{
    // Keeps the read-ahead copy in step with what is written, so a later read of this record from
    // the batch is current.
    if (const long slot = recNo_ - aheadFirst_; slot >= 0 && slot < aheadCount_)
        std::memcpy(ahead_.data() + slot * recordLength_, buffer_.data(), buffer_.size());
    if (!shared_) {
        // The number of records buffered in the appended run.
        const long held = static_cast<long>(appendedRun_.size()) / recordLength_;
        // A record inside the buffered run is changed in memory only.
        if (held > 0 && recNo_ >= appendedFirst_ && recNo_ < appendedFirst_ + held) {
            std::memcpy(appendedRun_.data() + (recNo_ - appendedFirst_) * recordLength_, buffer_.data(),
                        buffer_.size());
            return true;
        }
        // In exclusive use, an appended record that directly follows the run, or starts an empty
        // one, is added to it. Any other record is written at once.
        if (appended_ && (held == 0 || recNo_ == appendedFirst_ + held)) {
            if (held == 0) {
                appendedFirst_ = recNo_;
                appendedRun_.reserve(static_cast<std::size_t>(kReadAheadBytes) + buffer_.size());
            }
            appendedRun_.insert(appendedRun_.end(), buffer_.begin(), buffer_.end());
            // The run goes to the file once it reaches the read-ahead size.
            return appendedRun_.size() < static_cast<std::size_t>(kReadAheadBytes) || flushAppended();
        }
    }
    return writeRecords(recNo_, buffer_.data(), buffer_.size());
}

bool Dbf::flushAppended()
{
    if (appendedRun_.empty()) return true;
    // Taken out first: a failure is reported once, even when the error handler unwinds.
    std::vector<std::uint8_t> run;
    run.swap(appendedRun_);
    // On failure, the records of the run are not kept for another try.
    const bool ok = writeRecords(appendedFirst_, run.data(), run.size());
    run.clear();
    appendedRun_.swap(run);  // its memory serves the next run
    return ok;
}

bool Dbf::writeRecords(long first, const std::uint8_t* bytes, std::size_t n)
{
    // Writes n bytes as consecutive records starting at record first, retrying while the handler
    // says so.
    const std::int64_t at = headerLength_ + static_cast<std::int64_t>(first - 1) * recordLength_;
    while (file_->writeAt(at, bytes, n) != static_cast<std::int64_t>(n)) {
        if (!fileError(gen::kWrite, sub::kWrite, kRetry | kDefault, file_->lastError())) return false;
    }
    return true;
}

bool Dbf::isDeleted()
{
    if (!file_) return false;
    record();
    return deletedFlag_;
}

Value Dbf::getValue(int pos)
{
    const Field& f = field(pos);
    // Memo fields are refused here with a data type error.
    if (dbf::isMemoType(f)) {
        xbase::Error e = engineError(gen::kDataType, sub::kDataType, fullName_, kDefault);
        e.operation = f.name;
        raiseError(e);
        return {};
    }
    return dbf::readField(f, record() + f.offset);
}

bool Dbf::putValue(int pos, const Value& value)
{
    const Field& f = field(pos);
    // The record is read first, so fields not being changed keep their file contents when the
    // buffer is written back.
    record();
    // Putting a value on the phantom record does nothing and counts as success.
    if (!positioned_) return true;
    if (!hot_ && !goHot()) return false;
    // A memo field at this level is a data type error. Any other refusal from writeField is a
    // width error.
    dbf::PutResult r = dbf::isMemoType(f) ? dbf::PutResult::WrongType
                                          : dbf::writeField(f, value, buffer_.data() + f.offset);
    if (r == dbf::PutResult::Ok) return true;
    xbase::Error e = r == dbf::PutResult::WrongType
                         ? engineError(gen::kDataType, sub::kDataType, fullName_, kDefault)
                         : engineError(gen::kDataWidth, sub::kDataWidth, fullName_, kDefault);
    e.operation = f.name;
    raiseError(e);
    return false;
}

bool Dbf::checkWritable()
{
    if (readOnly_) {
        fileError(gen::kReadOnly, sub::kReadOnly, kNoFlags);
        return false;
    }
    return true;
}

// In shared use the current record must be covered by the table lock or by a record lock;
// otherwise an unlocked error is raised.
bool Dbf::goHot()
{
    if (!checkWritable()) return false;
    if (shared_ && !tableLocked_ &&
        std::find(lockedRecords_.begin(), lockedRecords_.end(), recNo_) == lockedRecords_.end()) {
        fileError(gen::kUnlocked, sub::kUnlocked, kDefault);
        return false;
    }
    hot_ = true;
    return true;
}

bool Dbf::goCold()
{
    if (!hot_) return true;
    // The change is given up when it cannot be written, so that closing does not fail again.
    hot_ = false;
    // prepareRecordWrite() runs before the record is written and recordWritten() after.
    // recordWritten() is told whether the write succeeded.
    if (!prepareRecordWrite() || !writeRecord()) {
        appended_ = false;
        recordWritten(false);
        return false;
    }
    dataWritten_ = true;
    if (!recordWritten(true)) return false;
    // A newly appended record changes the record count, so the header becomes dirty.
    if (appended_) {
        updateHeader_ = true;
        appended_ = false;
    }
    // Shared use writes the header at once so others see the new count. Exclusive use leaves it
    // for flush() or close().
    if (shared_ && updateHeader_) return writeHeader();
    return true;
}

bool Dbf::append(bool releaseLocks)
{
    if (!goCold()) return false;
    if (!checkWritable()) return false;
    if (shared_) {
        // The append lock uses the header range. It serialises appenders while the count is
        // re-read from the file size.
        rawLock(RawLock::AppendLock, 0);
        recCount_ = countFromFileSize();
        const long next = recCount_ + 1;
        // The new record must be locked. If it is not already covered, other record locks are
        // released first when asked, and then it is locked.
        const bool held = tableLocked_ || std::find(lockedRecords_.begin(), lockedRecords_.end(), next) !=
                                              lockedRecords_.end();
        if (!held) {
            if (releaseLocks) releaseRecordLocks();
            if (!lockRecord(next)) {
                rawLock(RawLock::AppendUnlock, 0);
                fileError(gen::kAppendLock, sub::kAppendLock, kDefault);
                return false;
            }
        }
    }
    blankRecord();
    ++recCount_;
    recNo_ = recCount_;
    // The blank record becomes current and hot, and the count grows at once.
    positioned_ = validBuffer_ = hot_ = appended_ = true;
    updateHeader_ = true;
    found_ = bof_ = eof_ = deletedFlag_ = false;
    // In shared use the blank record and the header are written before the append lock goes, so
    // the next appender's size count includes this record. In exclusive use it stays hot until the
    // next goCold().
    if (shared_) {
        const bool ok = goCold();
        rawLock(RawLock::AppendUnlock, 0);
        return ok;
    }
    return true;
}

bool Dbf::deleteRecord() { return setDeletionFlag(true); }

bool Dbf::recall() { return setDeletionFlag(false); }

// At the phantom record there is nothing to mark, and that is not a failure.
bool Dbf::setDeletionFlag(bool deleted)
{
    record();
    if (!positioned_) return true;
    if (!hot_ && !goHot()) return false;
    buffer_[0] = deleted ? dbf::kDeletedFlag : dbf::kLiveFlag;
    deletedFlag_ = deleted;
    return true;
}

bool Dbf::flush()
{
    if (!goCold() || !flushAppended()) return false;
    if (updateHeader_ && !writeHeader()) return false;
    if (settings().hardCommit && dataWritten_) {
        // A physical flush is retried while the handler answers Retry, and is done only when
        // something was written.
        while (!file_->flush())
            if (!fileError(gen::kWrite, sub::kWrite, kRetry | kDefault, file_->lastError())) return false;
        dataWritten_ = false;
    }
    return true;
}

// ---------------------------------------------------------------- pack and zap

bool Dbf::pack()
{
    // Pack needs a writable table in exclusive use.
    if (!checkWritable()) return false;
    if (shared_) {
        fileError(gen::kShared, sub::kShared, kNoFlags);
        return false;
    }
    if (!goCold()) return false;
    // The progress block is called once every step records, when both are set.
    const Block& progress = packProgress();
    const long step = packStep();
    long kept = 0;
    // Records that move are written in runs: from the first deleted record on, every kept
    // record moves, and each lands on a place whose record has already been read.
    std::vector<std::uint8_t> run;
    long runFirst = 0;
    auto writeRun = [&] {
        bool ok = run.empty() || writeRecords(runFirst, run.data(), run.size());
        run.clear();
        return ok;
    };
    // For example, with records 1 to 5 and 2 and 4 deleted, record 3 becomes 2 and record 5
    // becomes 3. The run starts at 2 and holds both, and record 1 is not rewritten.
    for (long old = 1; old <= recCount_; ++old) {
        recNo_ = old;
        positioned_ = true;
        validBuffer_ = false;
        readRecord();
        if (progress && step > 0 && old % step == 0) progress();
        if (deletedFlag_) continue;
        ++kept;
        if (kept != old) {
            if (run.empty()) runFirst = kept;
            run.insert(run.end(), buffer_.begin(), buffer_.end());
            // Long runs are written out once they reach the read-ahead size.
            if (run.size() >= static_cast<std::size_t>(kReadAheadBytes) && !writeRun()) return false;
        }
    }
    if (!writeRun()) return false;
    dropReadAhead();  // what was read ahead may since have been overwritten
    // The header is written when anything is out of line, not only when records went: a header
    // lagging behind the records, or a file ending in part of a record, is put right here.
    if (kept != recCount_ || get32(header_ + dbf::kRecordCount) != kept || !endsAfterRecords()) {
        // Setting the count and dirtying the header lets writeHeader() trim the file after the
        // last kept record through cutAfterRecords().
        recCount_ = kept;
        updateHeader_ = true;
        if (!writeHeader()) return false;
    }
    // Leaves the area on the first record.
    return goTo(1);
}

bool Dbf::zap()
{
    if (!checkWritable()) return false;
    if (shared_) {
        fileError(gen::kShared, sub::kShared, kNoFlags);
        return false;
    }
    if (!goCold()) return false;
    // With the count at 0, writeHeader() cuts the file to the header plus the end-of-file byte.
    recCount_ = 0;
    updateHeader_ = true;
    if (!writeHeader()) return false;
    // goTo(0) lands on the phantom record.
    return goTo(0);
}

// ---------------------------------------------------------------- locks

bool Dbf::rawLock(RawLock action, long recNo)
{
    // Exclusive use needs no byte locks, so every action succeeds.
    if (!shared_) return true;
    switch (action) {
    case RawLock::TableLock:
        if (tableLocked_) return true;
        tableLocked_ = file_->lock(scheme_->table().offset, scheme_->table().length, platform::LockKind::Exclusive);
        return tableLocked_;
    case RawLock::TableUnlock:
        if (tableLocked_) file_->unlock(scheme_->table().offset, scheme_->table().length);
        tableLocked_ = false;
        return true;
    case RawLock::RecordLock: {
        // Under the table lock, record locks and unlocks are covered and not taken separately.
        if (tableLocked_) return true;
        const LockRange r = scheme_->record(recNo);
        return file_->lock(r.offset, r.length, platform::LockKind::Exclusive);
    }
    case RawLock::RecordUnlock: {
        if (tableLocked_) return true;
        const LockRange r = scheme_->record(recNo);
        return file_->unlock(r.offset, r.length);
    }
    case RawLock::TestRecordLock: {
        // Whether the record could be locked now, leaving it unlocked.
        if (tableLocked_) return true;
        const LockRange r = scheme_->record(recNo);
        // Succeeds only when the lock could be taken, and releases it at once.
        return file_->lock(r.offset, r.length, platform::LockKind::Exclusive) && file_->unlock(r.offset, r.length);
    }
    case RawLock::HeaderLock:
    case RawLock::AppendLock:
        if (headerLocked_) return true;
        // The header and append locks share one range and one flag, so whichever is held satisfies
        // the other. The wait has no limit.
        while (!file_->lock(scheme_->header().offset, scheme_->header().length, platform::LockKind::Exclusive))
            std::this_thread::sleep_for(kLockRetry);
        headerLocked_ = true;
        return true;
    case RawLock::HeaderUnlock:
    case RawLock::AppendUnlock:
        if (headerLocked_) file_->unlock(scheme_->header().offset, scheme_->header().length);
        headerLocked_ = false;
        return true;
    }
    // Reached only for a value outside the listed actions.
    return false;
}

bool Dbf::lockRecord(long recNo)
{
    if (!rawLock(RawLock::RecordLock, recNo)) return false;
    // Under the table lock nothing was locked, so the record is not listed.
    if (!tableLocked_) lockedRecords_.push_back(recNo);
    return true;
}

bool Dbf::unlockRecord(long recNo)
{
    auto it = std::find(lockedRecords_.begin(), lockedRecords_.end(), recNo);
    // A record not in the list is not locked by this area; unlocking it does nothing.
    if (it == lockedRecords_.end()) return true;
    lockedRecords_.erase(it);
    return rawLock(RawLock::RecordUnlock, recNo);
}

void Dbf::releaseRecordLocks()
{
    while (!lockedRecords_.empty()) unlockRecord(lockedRecords_.back());
}

void Dbf::releaseAllLocks()
{
    // The header lock goes too, including one held for an append.
    releaseRecordLocks();
    rawLock(RawLock::TableUnlock, 0);
    rawLock(RawLock::HeaderUnlock, 0);
}

// After a lock, the current record is read again so that it shows what others wrote.
void Dbf::rereadAfterLock()
{
    // A hot buffer keeps its unwritten changes.
    if (positioned_ && !hot_) validBuffer_ = false;
}

bool Dbf::lock(LockMethod method, long recNo)
{
    if (!file_) return false;
    if (!shared_) return true;
    switch (method) {
    case LockMethod::Record:
        // Under the table lock a record lock adds nothing.
        if (tableLocked_) return true;
        // A record lock replaces this area's other record locks, while Additional keeps them.
        releaseRecordLocks();
        if (!lockRecord(recNo_)) return false;
        rereadAfterLock();
        return true;
    case LockMethod::Additional: {
        // A record number of 0 means the current record.
        const long n = recNo != 0 ? recNo : recNo_;
        if (tableLocked_ || std::find(lockedRecords_.begin(), lockedRecords_.end(), n) != lockedRecords_.end())
            return true;
        if (!lockRecord(n)) return false;
        if (n == recNo_) rereadAfterLock();
        return true;
    }
    case LockMethod::Table:
        if (tableLocked_) return true;
        // The table lock replaces all record locks.
        releaseRecordLocks();
        if (!rawLock(RawLock::TableLock, 0)) return false;
        rereadAfterLock();
        return true;
    }
    return false;
}

bool Dbf::unlock(long recNo)
{
    if (!file_) return true;
    // A pending change is written before the locks go. The table lock is always released, but the
    // header lock is not.
    const bool ok = goCold();
    if (recNo == 0)
        releaseRecordLocks();
    else
        unlockRecord(recNo);
    rawLock(RawLock::TableUnlock, 0);
    return ok;
}

// ---------------------------------------------------------------- information

Value Dbf::info(int code, const Value& newValue)
{
    switch (code) {
    case dbi::kIsDbf:
    case dbi::kCanPutRec: return Value::logical(true);
    case dbi::kHeaderLength: return Value::number(static_cast<double>(headerLength_));
    case dbi::kLastUpdate:
        // The stored year counts from 1900, as written by writeHeader().
        return Value::date(xbase::dayNumber(1900 + header_[dbf::kYear], header_[dbf::kMonth], header_[dbf::kDay]));
    case dbi::kRecordLength: return Value::number(static_cast<double>(recordLength_));
    case dbi::kLockList: {
        xbase::Array a;
        for (long n : lockedRecords_) a.push_back(Value::number(static_cast<double>(n)));
        return Value::array(std::move(a));
    }
    case dbi::kTableExt: return Value::text(driverSettings().tableExt);
    case dbi::kFullPath: return Value::text(fullName_);
    case dbi::kFileLocked: return Value::logical(tableLocked_);
    case dbi::kLockCount: return Value::number(static_cast<double>(lockedRecords_.size()));
    case dbi::kValidBuffer: return Value::logical(validBuffer_);
    case dbi::kLockOffset: return Value::number(static_cast<double>(scheme_ ? scheme_->base() : 0));
    case dbi::kShared: {
        Value old = Value::logical(shared_);
        // Read-ahead is valid only in exclusive use, so any switch drops it.
        if (newValue.isLogical()) shared_ = newValue.asLogical();
        dropReadAhead();
        return old;
    }
    case dbi::kMemoExt: return Value::text(driverSettings().memoExt);
    case dbi::kMemoBlockSize: return Value::number(driverSettings().memoBlockSize);
    case dbi::kLockScheme: {
        Value old = Value::number(lockSchemeNo_);
        // An area takes schemes 1 to 5 only; the driver setting also takes 0. When a table is
        // open, the lock ranges are rebuilt for the new scheme.
        if (newValue.isNumber() && newValue.asNumber() >= 1 && newValue.asNumber() <= 5) {
            lockSchemeNo_ = static_cast<int>(newValue.asNumber());
            if (file_) scheme_ = std::make_unique<LockScheme>(lockSchemeNo_, structuralIndex_, headerLength_,
                                                              recordLength_);
        }
        return old;
    }
    case dbi::kReadOnly: return Value::logical(readOnly_);
    case dbi::kRollback:
        // A changed existing record is discarded by marking the buffer stale, so the next access
        // rereads the file. An appended record is kept hot.
        if (hot_ && !appended_) {
            hot_ = false;
            validBuffer_ = false;
        }
        return Value::logical(true);
    case dbi::kPassword: return Value::logical(false);
    case dbi::kMemoKind: return Value::number(static_cast<double>(memoKind_));
    case dbi::kTableKind: return Value::number(static_cast<double>(tableKind_));
    case dbi::kPositioned: return Value::logical(positioned_);
    // Any other code goes to WorkArea::info.
    default: return WorkArea::info(code, newValue);
    }
}

}  // namespace storage
