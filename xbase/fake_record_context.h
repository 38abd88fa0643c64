// A record held in memory for tests of expressions and of what builds on them: named fields
// with values, other records reachable by alias, a deleted flag and a record number. It
// counts field-name look-ups so that tests can see how often an expression resolves names.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xbase/record_context.h"

namespace xbase {

class FakeRecordContext : public RecordContext {
public:
    struct Field {
        std::string name;
        Value value;
    };

    FakeRecordContext() = default;
    explicit FakeRecordContext(std::vector<Field> fields, long recNo = 1) : fields_(std::move(fields)), recNo_(recNo) {}

    int fieldIndex(std::string_view name) const override
    {
        ++lookups_;
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (sameName(fields_[i].name, name)) return static_cast<int>(i);
        return -1;
    }
    Value fieldValue(int index) override { return fields_.at(static_cast<std::size_t>(index)).value; }
    RecordContext* aliasContext(std::string_view alias) override
    {
        for (auto& [name, ctx] : aliases_)
            if (sameName(name, alias)) return ctx;
        return nullptr;
    }
    bool deleted() override { return deleted_; }
    long recNo() override { return recNo_; }

    // Changes a field's value (the record moved); the field must exist.
    void set(std::string_view name, Value v) { fields_.at(static_cast<std::size_t>(fieldIndex(name))).value = std::move(v); }
    // Replaces the fields as if another table had been opened here.
    void reopen(std::vector<Field> fields)
    {
        fields_ = std::move(fields);
        schemaChanged();
    }
    void setAlias(std::string name, RecordContext* ctx) { aliases_.emplace_back(std::move(name), ctx); }
    void setDeleted(bool d) { deleted_ = d; }
    void setRecNo(long n) { recNo_ = n; }
    int lookups() const { return lookups_; }

private:
    static bool sameName(std::string_view a, std::string_view b)
    {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return up(x) == up(y); });
    }

    std::vector<Field> fields_;
    std::vector<std::pair<std::string, RecordContext*>> aliases_;
    long recNo_ = 1;
    bool deleted_ = false;
    mutable int lookups_ = 0;
};

}  // namespace xbase
