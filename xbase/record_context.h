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
    virtual ~RecordContext() = default;
    // Position (0-based) of a field by name, case-insensitive, or -1 when the table has none.
    virtual int fieldIndex(std::string_view name) const = 0;
    // The value of the field at a position of fieldIndex().
    virtual Value fieldValue(int index) = 0;
    // The record context of another open work area by alias (for alias->field), or nullptr.
    virtual RecordContext* aliasContext(std::string_view alias) = 0;
    virtual bool deleted() = 0;
    virtual long recNo() = 0;
    // Compiled expressions remember field positions per context; a context whose fields change
    // (another table opened in the same work area) returns a different stamp afterwards.
    virtual std::uint64_t schemaStamp() const { return 0; }
};

}  // namespace xbase
