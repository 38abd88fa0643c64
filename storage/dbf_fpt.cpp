// The memo driver: memo fields over the memo file, its creation and opening with the table, and
// its compaction with pack and zap.
#include "storage/dbf_fpt.h"

#include <algorithm>
#include <vector>

#include "storage/dbf_field.h"
#include "storage/engine_error.h"
#include "storage/file_name.h"
#include "storage/settings.h"

namespace storage {

using xbase::Value;
namespace gen = xbase::gen;

namespace {



constexpr const char* kDefaultMemoExt = ".fpt";
constexpr int kMemoVersion = 3;  // the only layout this driver creates

// The driver's memo extension, else the global setting, else the FPT default.
std::string memoExtensionOf(const DriverSettings& ds)
{
    if (!ds.memoExt.empty()) return ds.memoExt;
    if (!settings().memoExtension.empty()) return settings().memoExtension;
    return kDefaultMemoExt;
}

}  // namespace

DbfFpt::DbfFpt(std::string driverName) : Dbf(std::move(driverName)) {}

DbfFpt::~DbfFpt()
{
    // Close here, while this class's overrides are still reachable; a failure has already been
    // reported to the error handler and must not unwind a destructor.
    try {
        close();
    } catch (const xbase::BreakError&) {
    }
}

void DbfFpt::registerDriver()
{
    Driver d;
    d.name = "DBFFPT";
    d.parent = "DBF";
    d.make = [] { return std::make_unique<DbfFpt>(); };
    d.info = [](Driver& self, int code, const Value& v) -> std::optional<Value> {
        switch (code) {
        case rddi::kMemoExt: {
            Value old = Value::text(memoExtensionOf(self.settings));
            extensionSetting(self.settings.memoExt, v);
            return old;
        }
        case rddi::kMemoKind: {
            Value old = Value::number(self.settings.memoKind);
            if (v.isNumber() && v.asNumber() >= 1 && v.asNumber() <= 3) self.settings.memoKind = int(v.asNumber());
            return old;
        }
        case rddi::kMemoBlockSize: {
            Value old = Value::number(self.settings.memoBlockSize);
            if (v.isNumber() && v.asNumber() >= 1 && v.asNumber() <= 0xFFFF) {
                self.settings.memoBlockSize = int(v.asNumber());
            }
            return old;
        }
        case rddi::kMemoVersion: return Value::number(kMemoVersion);
        default: return std::nullopt;
        }
    };
    storage::registerDriver(std::move(d));
    // The registry starts a child with a copy of its parent's settings; the memo defaults go on top.
    if (Driver* self = findDriver("DBFFPT")) {
        self->settings.memoKind = static_cast<int>(dbf::MemoKind::Fpt);
        self->settings.memoBlockSize = static_cast<int>(memo::kDefaultBlockSize);
        self->settings.memoVersion = kMemoVersion;
    }
}

std::string DbfFpt::memoExtension() const { return memoExtensionOf(driverSettings()); }

std::string DbfFpt::memoFileName() const { return convertFileName(baseName() + memoExtension()); }

// Only the FPT kind is written and read here; DBT and SMT memo files are refused.
bool DbfFpt::checkMemoKind(int genCode)
{
    if (memoKind() == dbf::MemoKind::Fpt) return true;
    fileError(genCode, sub::kUnknownMemoKind, kDefault, 0, memoFileName());
    return false;
}

bool DbfFpt::createMemoFile(const OpenInfo&)
{
    if (!checkMemoKind(gen::kCreate)) return false;
    int blockSize = settings().memoBlockSize != 0 ? settings().memoBlockSize : driverSettings().memoBlockSize;
    if (blockSize <= 0) blockSize = static_cast<int>(memo::kDefaultBlockSize);
    memo_ = MemoFile::create(memoFileName(), static_cast<std::uint32_t>(blockSize), driverName());
    return memo_ != nullptr;
}

bool DbfFpt::openMemoFile(const OpenInfo& info)
{
    if (!checkMemoKind(gen::kOpen)) return false;
    memo_ = MemoFile::open(memoFileName(), info.shared, info.readOnly, driverName());
    return memo_ != nullptr;
}

bool DbfFpt::closeMemoFile()
{
    bool ok = !memo_ || memo_->commit();
    memo_.reset();
    return ok;
}

long DbfFpt::memoReference(const Field& f)
{
    long block = dbf::memoBlock(f, record() + f.offset);
    if (block < 0) fileError(gen::kCorruption, sub::kCorruption, kDefault, 0, f.name);
    return block;
}

Value DbfFpt::getValue(int pos)
{
    const Field& f = field(pos);
    if (!memo_ || !dbf::isMemoType(f)) return Dbf::getValue(pos);
    long block = memoReference(f);
    if (block < 0) return {};
    std::optional<MemoValue> v = memo_->read(static_cast<std::uint32_t>(block));
    if (!v) return {};
    return Value::text(std::move(v->data));
}

long DbfFpt::getValueLength(int pos)
{
    const Field& f = field(pos);
    if (!memo_ || !dbf::isMemoType(f)) return Dbf::getValueLength(pos);
    long block = memoReference(f);
    if (block < 0) return 0;
    return static_cast<long>(memo_->length(static_cast<std::uint32_t>(block)).value_or(0));
}

bool DbfFpt::putValue(int pos, const Value& value)
{
    const Field& f = field(pos);
    if (!memo_ || !dbf::isMemoType(f)) return Dbf::putValue(pos, value);
    record();
    if (!positioned()) return true;
    if (!value.isText()) {
        fileError(gen::kDataType, sub::kDataType, kDefault, 0, f.name);
        return false;
    }
    if (!hot() && !goHot()) return false;
    long ref = memoReference(f);
    if (ref < 0) return false;
    const auto old = static_cast<std::uint32_t>(ref);
    // The record in the file may still point to the old chain: the new value goes elsewhere and
    // the old chain waits for the record to be written.
    const auto fresh = std::find(unwritten_.begin(), unwritten_.end(), old);
    const bool unreferenced = old != 0 && fresh != unwritten_.end();
    std::optional<std::uint32_t> block =
        memo_->write(unreferenced ? old : 0, MemoValue{memo::kTypeText, value.asText()});
    if (!block) return false;
    if (unreferenced) {
        unwritten_.erase(fresh);
    } else if (old != 0) {
        replaced_.push_back(old);
    }
    if (*block != 0) unwritten_.push_back(*block);
    dbf::setMemoBlock(f, static_cast<long>(*block), record() + f.offset);
    markMemoWritten();
    return true;
}

// The new chains reach the file (through the write-behind buffer of exclusive use) before the
// record that points to them.
bool DbfFpt::prepareRecordWrite()
{
    if (!memo_ || (unwritten_.empty() && replaced_.empty())) return true;
    return memo_->commit();
}

// Only now that the record no longer points to the replaced chains are they freed. A stop before
// this leaves them unused but not free, and a record whose write failed leaves its new chains so;
// packing the archive gives that space back.
bool DbfFpt::recordWritten(bool written)
{
    std::vector<std::uint32_t> replaced = std::move(replaced_);
    replaced_.clear();
    unwritten_.clear();
    return !written || !memo_ || memo_->releaseChains(std::move(replaced));
}

bool DbfFpt::flush()
{
    if (!Dbf::flush()) return false;
    if (!memo_) return true;
    return settings().hardCommit && memoWritten() ? memo_->flush() : memo_->commit();
}

bool DbfFpt::pack()
{
    // Shared and read-only tables are refused by the table's own pack.
    if (memo_ && !shared() && !readOnly() && !packMemos()) return false;
    return Dbf::pack();
}

// Copies the chains of the records that the pack keeps, in record order, into a new memo file,
// and only once that file has replaced the old content points the records at their new blocks.
bool DbfFpt::packMemos()
{
    if (!goCold()) return false;
    std::vector<int> memoFields;
    for (int pos = 1; pos <= fieldCount(); ++pos) {
        if (dbf::isMemoType(field(pos))) memoFields.push_back(pos);
    }
    auto pack = MemoFile::Pack::begin(*memo_);
    if (!pack) return false;
    struct Moved {
        long recNo;
        int pos;
        std::uint32_t block;
    };
    std::vector<Moved> moved;
    const long count = recordCount();
    for (long recNo = 1; recNo <= count; ++recNo) {
        if (!goTo(recNo)) return false;
        if (isDeleted()) continue;
        for (int pos : memoFields) {
            long block = memoReference(field(pos));
            if (block < 0) return false;
            std::optional<std::uint32_t> copied = pack->copy(static_cast<std::uint32_t>(block));
            if (!copied) return false;
            if (*copied != static_cast<std::uint32_t>(block)) moved.push_back({recNo, pos, *copied});
        }
    }
    if (!pack->finish()) return false;
    for (const Moved& m : moved) {
        if (recordNumber() != m.recNo && !goTo(m.recNo)) return false;
        if (!hot() && !goHot()) return false;
        dbf::setMemoBlock(field(m.pos), static_cast<long>(m.block), record() + field(m.pos).offset);
    }
    return goCold();
}

bool DbfFpt::zap()
{
    if (!Dbf::zap()) return false;
    return !memo_ || memo_->zap();
}

Value DbfFpt::info(int code, const Value& newValue)
{
    if (memo_ && code == dbi::kMemoBlockSize) return Value::number(memo_->blockSize());
    if (code == dbi::kMemoExt) return Value::text(memoExtension());
    return Dbf::info(code, newValue);
}

}  // namespace storage
