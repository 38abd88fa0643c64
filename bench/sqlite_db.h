// The SQLite side of the workloads: one database file opened with the given pragmas, statements
// run or prepared, and the run stopped when a step fails.
#pragma once

#include <sqlite3.h>

#include <string>

#include "bench/scratch.h"

namespace bench {

struct Db {
    Db(const char* file, const char* pragmas)
    {
        check(sqlite3_open(file, &db) == SQLITE_OK, "sqlite3_open");
        exec(pragmas);
    }
    ~Db() { sqlite3_close(db); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    void exec(const std::string& sql)
    {
        check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK, sql.c_str());
    }
    sqlite3_stmt* prepare(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK, sql.c_str());
        return st;
    }
    sqlite3* db = nullptr;
};

}  // namespace bench
