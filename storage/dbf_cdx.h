// The compound index driver DBFCDX: a DBFFPT table with any number of index files open beside
// it, each holding named orders (cdx_file.h). With an order current the work area moves in key
// order within the order's scopes; every record write updates the keys of every order; orders
// are created from the table in one pass and rebuilt after pack and zap.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "storage/cdx_file.h"
#include "storage/dbf_fpt.h"
#include "xbase/expr.h"

namespace storage {

class DbfCdx : public DbfFpt {
public:
    explicit DbfCdx(std::string driverName = "DBFCDX");
    ~DbfCdx() override;

    bool open(const OpenInfo& info) override;
    bool close() override;
    bool flush() override;
    bool goTop() override;
    bool goBottom() override;
    bool skipRaw(long count) override;
    bool append(bool releaseLocks) override;
    bool goHot() override;
    bool goCold() override;
    bool pack() override;
    bool zap() override;

    bool seek(const xbase::Value& key, bool softSeek, bool findLast) override;
    bool orderListAdd(const std::string& bagName, const std::string& orderName) override;
    bool orderListClear() override;
    bool orderListDelete(const std::string& bagName) override;
    std::string orderListFocus(const xbase::Value& order, const std::string& bagName) override;
    bool orderListRebuild() override;
    bool orderCreate(const OrderCreateInfo& info) override;
    bool orderDestroy(const xbase::Value& order, const std::string& bagName) override;
    xbase::Value orderInfo(int code, const std::string& bagName, const xbase::Value& order,
                           const xbase::Value& newValue) override;
    bool hasOrder() const override { return current_ > 0; }
    bool walkOrderKeys(const OrderKeyVisitor& visit) override;

    // Registers DBFCDX (child of DBFFPT) in the driver registry.
    static void registerDriver();

private:
    // One order of the work area's list with its compiled key and condition.
    struct Slot {
        cdx::IndexFile* file = nullptr;
        cdx::Order* order = nullptr;  // null while the order is being built
        cdx::OrderProperties props;
        std::shared_ptr<xbase::CompiledExpr> key;
        Block keyBlock;  // the key when its text does not compile (given at creation)
        std::shared_ptr<xbase::CompiledExpr> condition;  // null: every record
        std::string hotKey;  // the key and condition result before the record changed
        bool hotKeyValid = false;
        bool hotCondition = false;
        // Top and bottom scope as given: a value of the key's type, a callable asked again
        // before every use, or nothing.
        xbase::Value scopes[2];
    };
    struct Bag {
        std::unique_ptr<cdx::IndexFile> file;
        bool structural = false;
    };

    std::string indexFileName(const std::string& bagName) const;
    cdx::FileOptions fileOptions() const;
    cdx::KeyTypeResolver resolver();
    bool addBag(std::unique_ptr<cdx::IndexFile> file, bool structural);
    void closeBag(std::size_t i);
    void rebuildSlots();
    // A slot for an order with its key and condition compiled (or its key callable).
    Slot slotFor(cdx::IndexFile* file, cdx::Order* order, const cdx::OrderProperties& props) const;
    Slot* slot(const xbase::Value& order, const std::string& bagName);
    Slot* currentSlot() { return current_ > 0 ? &slots_[static_cast<std::size_t>(current_ - 1)] : nullptr; }
    // Key bytes of the current record for an order; false when the key has the wrong type.
    bool recordKey(Slot& s, std::string& key);
    // The same for a key to be stored: a key of the wrong type raises "Data type error".
    bool storedKey(Slot& s, std::string& key);
    bool recordCondition(Slot& s);
    bool positionOnOrder(bool ok, int direction);
    // Sets the order's scope bytes from a scope value; false (nothing set) when the value has
    // another type than the keys.
    bool applyScope(Slot& s, bool top, const xbase::Value& value);
    // Asks callable scopes again, before every use of the order.
    void refreshScopes(Slot& s);
    void updateKeys(bool isNew);
    void buildKeys(Slot& s, cdx::KeySorter& sorter, const OrderCondition* cond);
    cdx::BuildOptions buildOptions() const;
    std::string keyOfCurrent(Slot& s);
    // Sets the order's current key from the current record before a move or a position.
    void refreshCurrentKey(Slot& s);

    // Key callables of orders created here whose key text does not compile, by file and order
    // name: they build and maintain those orders for as long as the work area is open.
    std::map<std::string, Block> keyBlocks_;
    std::vector<Bag> bags_;
    std::vector<Slot> slots_;
    int current_ = 0;  // 1-based position in slots_, 0: natural order
    bool appendPending_ = false;  // shared use: appended record written, keys not yet added
    bool newRecord_ = false;      // exclusive use: appended record not yet written
    bool inAppend_ = false;
};

}  // namespace storage
