// Test support for the grid over a real table: CLIENTI with n records whose order on CODICE
// (built for undeleted records only) is not the order of the record numbers, because the
// records are appended from the last code down: record r holds the client at position n + 1 - r.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "storage/commands.h"
#include "storage/order_commands.h"

namespace ui::clients_testing {

inline constexpr char kAlias[] = "CLIENTI";

inline std::string Name(long nPos) { return "Cliente " + std::to_string(nPos); }

// The internal code of the client at position k: k right-aligned in 10 characters.
inline std::string Code(long k)
{
    std::string s = std::to_string(k);
    return std::string(10 - s.size(), ' ') + s;
}

// Creates, opens (shared) and indexes the table in the current work area, leaving it on top.
inline void MakeClients(long n)
{
    using namespace storage;
    using xbase::Value;
    const Value s = Value::array(
        {Value::array({Value::text("CODICE"), Value::text("C"), Value::number(10), Value::number(0)}),
         Value::array({Value::text("NOME"), Value::text("C"), Value::number(20), Value::number(0)})});
    ASSERT_TRUE(DBCREATE(Value::text(kAlias), s));
    ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text(kAlias), Value::text(kAlias)));
    for (long k = n; k >= 1; --k) {
        ASSERT_TRUE(DBAPPEND());
        FIELDPUT(1, Value::text(Code(k)));
        FIELDPUT(2, Value::text(Name(k)));
    }
    OrderCondition c;
    c.forText = "!DELETED()";
    ASSERT_TRUE(ORDCONDSET(c));
    ASSERT_TRUE(ORDCREATE(Value::text(kAlias), Value::text(kAlias), Value::text("CODICE")));
    DBGOTOP();
}

}  // namespace ui::clients_testing
