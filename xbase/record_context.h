// What an expression sees of the current record: the storage engine's work areas implement this
// so that key, condition, display and search expressions read fields, other work areas by alias,
// the deleted flag and the record number.
#pragma once

#include <cstdint>
#include <string_view>

#include "xbase/value.h"

namespace xbase {

class RecordContext {
public:
    RecordContext() = default;
    // A copy is another context: it gets its own stamp.
    RecordContext(const RecordContext&) {}
    RecordContext& operator=(const RecordContext&)
    {
        schemaChanged();
        return *this;
    }
    virtual ~RecordContext() = default;
    // Position (0-based) of a field by name, case-insensitive, or -1 when the table has none.
    virtual int fieldIndex(std::string_view name) const = 0;
    // The value of the field at a position of fieldIndex().
    virtual Value fieldValue(int index) = 0;
    // The record context of another open work area by alias (for alias->field), or nullptr.
    virtual RecordContext* aliasContext(std::string_view alias) = 0;
    virtual bool deleted() = 0;
    virtual long recNo() = 0;

    // Compiled expressions remember field positions per context and stamp. Every context gets a
    // stamp of its own when it is made, so a new context at the address of a destroyed one is
    // never mistaken for it; a context whose fields change calls schemaChanged().
    std::uint64_t schemaStamp() const { return stamp_; }

protected:
    void schemaChanged() { stamp_ = nextStamp(); }

private:
    static std::uint64_t nextStamp()
    {
        static std::uint64_t last = 0;
        return ++last;
    }
    std::uint64_t stamp_ = nextStamp();
};

}  // namespace xbase
