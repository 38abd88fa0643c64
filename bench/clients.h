// The clients table of the grid workloads: 100,000 records with their order on CODICE, built
// for undeleted records as the program builds it.
#pragma once

#include <cstdio>
#include <string>

#include "bench/scratch.h"
#include "storage/commands.h"
#include "storage/order_commands.h"

namespace bench {

using storage::Value;

inline constexpr long kClients = 100000;

inline std::string code(long n)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%10ld", n);
    return buf;
}

inline std::string name(long n) { return "Cliente " + std::to_string(n); }

// CLIENTI with its order on CODICE, built for undeleted records as the program builds it.
inline void createClients()
{
    const Value s = Value::array({Value::array({Value::text("CODICE"), Value::text("C"), Value::number(10), Value::number(0)}),
                                  Value::array({Value::text("NOME"), Value::text("C"), Value::number(20), Value::number(0)})});
    check(storage::DBCREATE(Value::text("CLIENTI"), s, Value::text("DBFCDX")), "DBCREATE");
    check(storage::DBUSEAREA(Value::logical(true), Value::text("DBFCDX"), Value::text("CLIENTI"), Value::text("CLIENTI"),
                             Value::logical(false)),
          "DBUSEAREA");
    for (long n = 1; n <= kClients; ++n) {
        check(storage::DBAPPEND(), "DBAPPEND");
        storage::FIELDPUT(1, Value::text(code(n)));
        storage::FIELDPUT(2, Value::text(name(n)));
    }
    storage::OrderCondition c;
    c.forText = "!DELETED()";
    check(storage::ORDCONDSET(c), "ORDCONDSET");
    check(storage::ORDCREATE(Value::text("CLIENTI"), Value::text("CLIENTI"), Value::text("CODICE")), "ORDCREATE");
    storage::DBGOTOP();
}

}  // namespace bench
