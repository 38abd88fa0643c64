// The work area: one numbered slot holding an open table with its driver, alias, field list,
// navigation flags, filter and locate conditions. This class is the default driver that every
// table driver inherits: visible-record navigation over the driver's primitives (hidden deleted
// records and the filter), __DBLOCATE, error delivery to the process handler, and the answers of
// a work area without index orders.
//
// Driver layering: WorkArea (default) -> Dbf (table file, dbf_table.h) -> DbfFpt (memo file)
// -> DbfCdx (compound index). A child overrides the virtuals it needs and calls its parent's
// version inside its own. The seams:
//   - table primitives: create, open, close, goTo, goTop, goBottom, skipRaw, append,
//     deleteRecord, recall, isDeleted, getValue, putValue, goHot, goCold, flush, pack, zap,
//     recordCount, recordNumber, readHeader, writeHeader, info, lock, unlock, rawLock;
//   - memo fields: getValue/putValue of memo fields, getValueLength, createMemoFile,
//     openMemoFile, closeMemoFile (the table driver accepts a table with memo fields but refuses
//     their values with "Data type error");
//   - index orders: seek, skip, orderListAdd ... orderInfo. Here they answer "Operation not
//     supported" (or "Workarea not indexed" for seek), and orderInfo answers for the natural
//     order, which is what an index driver falls back to when no order is current.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/error.h"
#include "xbase/record_context.h"
#include "xbase/value.h"

namespace storage {

// A compiled condition or expression evaluated on the current record. A condition holds when it
// returns the logical true.
using Block = std::function<xbase::Value()>;
// An entry of an order as the index holds it, and whether the record it names (when the table
// has it) still gives that key and meets the order's condition.
struct OrderEntry {
    std::string_view key;
    long record = 0;
    bool matchesRecord = false;
};
using OrderKeyVisitor = std::function<bool(const OrderEntry& entry)>;
bool holds(const Block& b);

// One field of a table: what DBCREATE gives and DBSTRUCT returns, plus the field flags of the
// extended table kind and the offset of the field in the record buffer.
struct Field {
    std::string name;  // upper case, at most 10 characters
    char type = 'C';
    int length = 0;
    int decimals = 0;
    int flags = 0;     // 1 system, 2 may hold null, 4 binary, 8 auto-increment
    int offset = 0;    // position in the record (the deletion flag is byte 0)
};

// What create and open need: the file name as given (completed and case-converted by the
// driver), the alias, sharing, read-only and the code page.
struct OpenInfo {
    std::string fileName;
    std::string alias;
    bool shared = false;
    bool readOnly = false;
    std::string codePage;  // empty: the process code page
};

// Conditions stored by ORDCONDSET for the next ORDCREATE, in the argument order of the command.
struct OrderCondition {
    std::string forText;
    Block forBlock;
    bool all = true;
    Block whileBlock;
    Block evalBlock;
    long step = 0;
    long startRecord = 0;
    long next = 0;
    long record = 0;
    bool rest = false;
    bool descending = false;
    bool compound = false;
    bool additive = false;
    bool useCurrent = false;
    bool custom = false;
    bool noOptimize = false;
    std::string whileText;
    bool temporary = false;
    bool useFilter = false;
    bool exclusive = false;
};

// Arguments of ORDCREATE.
struct OrderCreateInfo {
    std::string bagName;
    std::string orderName;
    std::string keyText;
    Block keyBlock;
    bool unique = false;
};

// Lock request methods of lock().
enum class LockMethod { Record = 1, Additional = 2, Table = 3 };

// Raw lock actions of rawLock().
enum class RawLock { TableLock, TableUnlock, RecordLock, RecordUnlock, HeaderLock, HeaderUnlock, AppendLock,
                     AppendUnlock, TestRecordLock };

class WorkArea : public xbase::RecordContext {
public:
    explicit WorkArea(std::string driverName);
    ~WorkArea() override;
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;

    // ---- identity
    int areaNumber() const { return areaNumber_; }
    void setAreaNumber(int n) { areaNumber_ = n; }
    const std::string& alias() const { return alias_; }
    void setAlias(std::string a) { alias_ = std::move(a); }
    const std::string& driverName() const { return driverName_; }

    // ---- navigation flags
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool found() const { return found_; }
    void setFound(bool f) { found_ = f; }

    // ---- table primitives (every table driver defines them)
    virtual bool create(const OpenInfo& info, const std::vector<Field>& fields) = 0;
    virtual bool open(const OpenInfo& info) = 0;
    virtual bool close() = 0;
    virtual bool goTo(long recNo) = 0;
    virtual bool goTop() = 0;
    virtual bool goBottom() = 0;
    virtual bool skipRaw(long count) = 0;
    virtual bool append(bool releaseLocks) = 0;
    virtual bool deleteRecord() = 0;
    virtual bool recall() = 0;
    virtual bool isDeleted() = 0;
    // Field positions are 1-based.
    virtual xbase::Value getValue(int pos) = 0;
    virtual bool putValue(int pos, const xbase::Value& value) = 0;
    virtual long getValueLength(int pos);
    virtual bool goHot() = 0;
    virtual bool goCold() = 0;
    virtual bool flush() = 0;
    virtual long recordCount() = 0;
    virtual long recordNumber() = 0;
    virtual bool pack() = 0;
    virtual bool zap() = 0;
    virtual bool readHeader() = 0;
    virtual bool writeHeader() = 0;
    // Table information (DBINFO codes); newValue nil reads only.
    virtual xbase::Value info(int code, const xbase::Value& newValue);
    virtual bool lock(LockMethod method, long recNo) = 0;
    // recNo 0 releases every record lock; both forms release a held table lock.
    virtual bool unlock(long recNo) = 0;
    virtual bool rawLock(RawLock action, long recNo) = 0;

    // ---- memo file seams
    virtual bool createMemoFile(const OpenInfo& info);
    virtual bool openMemoFile(const OpenInfo& info);
    virtual bool closeMemoFile();

    // ---- visible-record navigation (the default driver's own work)
    // Moves by visible records; count 0 re-reads the current record.
    virtual bool skip(long count);
    // Moves on in direction +1 / -1 while the current record is hidden.
    virtual bool skipFilter(int direction);
    // Whether the current record is hidden by the hide-deleted setting or the filter.
    bool isHidden();
    bool hasFilter() const { return static_cast<bool>(filter_); }
    void setFilter(Block condition, std::string text);
    void clearFilter();
    const std::string& filterText() const { return filterText_; }
    // __DBLOCATE: condition, while, next count (0: none), record (0: none), rest.
    bool locate(const Block& condition, const Block& whileCond, long next, long record, bool rest);

    // ---- index order seams
    virtual bool seek(const xbase::Value& key, bool softSeek, bool findLast);
    virtual bool orderListAdd(const std::string& bagName, const std::string& orderName);
    virtual bool orderListClear();
    virtual bool orderListDelete(const std::string& bagName);
    // Returns the name of the previous current order; a nil order only reads.
    virtual std::string orderListFocus(const xbase::Value& order, const std::string& bagName);
    virtual bool orderListRebuild();
    virtual bool orderCondition(const OrderCondition& cond);
    virtual bool orderCreate(const OrderCreateInfo& info);
    virtual bool orderDestroy(const xbase::Value& order, const std::string& bagName);
    // Order information (DBORDERINFO codes) for the given or the current order.
    virtual xbase::Value orderInfo(int code, const std::string& bagName, const xbase::Value& order,
                                   const xbase::Value& newValue);
    // Whether an index order is current (false for drivers without orders).
    virtual bool hasOrder() const;
    // Hands every entry of the current order, as the index holds it, to visit in key order
    // (within the scope) until visit returns false: what a check compares against the records.
    // The walk follows the index alone, so it ends whatever the table holds; the work area is
    // back on its record afterwards. False without a current order.
    virtual bool walkOrderKeys(const OrderKeyVisitor& visit);
    const OrderCondition* orderConditionSet() const { return orderCond_.get(); }
    void clearOrderCondition() { orderCond_.reset(); }

    // ---- fields
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    const std::vector<Field>& fields() const { return fields_; }
    const Field& field(int pos) const { return fields_[static_cast<std::size_t>(pos - 1)]; }
    // 1-based position of a field by name (upper-cased, leading blanks skipped), 0 when absent.
    int fieldPos(std::string_view name) const;

    // ---- pack progress (__DBPACK)
    void setPackProgress(Block progress, long step);
    const Block& packProgress() const { return packProgress_; }
    long packStep() const { return packStep_; }

    // ---- errors: sets the driver as subsystem and asks the process handler.
    xbase::ErrorAnswer raiseError(xbase::Error& e);
    // Raises an "Operation not supported" error for an operation this driver lacks.
    bool unsupported(const char* operation);

    // ---- what expressions see
    int fieldIndex(std::string_view name) const override;
    xbase::Value fieldValue(int index) override;
    xbase::RecordContext* aliasContext(std::string_view alias) override;
    bool deleted() override { return isDeleted(); }
    long recNo() override { return recordNumber(); }

protected:
    // Navigation flags, set by the drivers as they move.
    bool bof_ = false;
    bool eof_ = false;
    bool found_ = false;
    bool top_ = false;
    bool bottom_ = false;
    std::vector<Field> fields_;

private:
    std::string driverName_;
    int areaNumber_ = 0;
    std::string alias_;
    Block filter_;
    std::string filterText_;
    std::unique_ptr<OrderCondition> orderCond_;
    Block packProgress_;
    long packStep_ = 0;
};

}  // namespace storage
