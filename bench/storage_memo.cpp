// Workload "memo": n texts of 200 to 2,000 bytes written into a new memo file and read back in
// the order written (the block numbers kept as the records' memo fields would keep them),
// against the same texts inserted into a text column of a SQLite table in one transaction and
// read back in row order. Both sides end their writing with the data on disk.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/workload.h"
#include "storage/memo_file.h"

namespace {

std::vector<std::string> makeTexts(long n)
{
    std::mt19937 rng(42);
    std::vector<std::string> texts(static_cast<std::size_t>(n));
    for (std::string& t : texts) {
        t.resize(200 + rng() % 1801);
        for (char& c : t) c = static_cast<char>(' ' + rng() % 95);
    }
    return texts;
}

// A checksum of everything read back, so that both sides must really hand out the bytes.
std::uint64_t mix(std::uint64_t h, const char* p, std::size_t n)
{
    for (std::size_t i = 0; i < n; i += 61) h = h * 1099511628211ull + static_cast<unsigned char>(p[i]);
    return h * 31 + n;
}

std::uint64_t expectedSum(const std::vector<std::string>& texts)
{
    std::uint64_t h = 0;
    for (const std::string& t : texts) h = mix(h, t.data(), t.size());
    return h;
}

void check(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(std::string("memo workload: ") + what);
}

double ours(const std::filesystem::path& dir, const std::vector<std::string>& texts)
{
    std::vector<std::uint32_t> blocks(texts.size());  // what the records' memo fields would hold
    std::uint64_t sum = 0;
    double seconds = bench::timed([&] {
        auto memo = storage::MemoFile::create((dir / "MEMO.DBT").string());
        check(memo != nullptr, "create");
        for (std::size_t i = 0; i < texts.size(); ++i) {
            std::optional<std::uint32_t> b = memo->write(0, storage::MemoValue{storage::memo::kTypeText, texts[i]});
            check(b.has_value(), "write");
            blocks[i] = *b;
        }
        check(memo->flush(), "flush");  // on disk, as SQLite's commit is
        for (std::uint32_t b : blocks) {
            std::optional<storage::MemoValue> v = memo->read(b);
            check(v.has_value(), "read");
            sum = mix(sum, v->data.data(), v->data.size());
        }
    });
    check(sum == expectedSum(texts), "ours read back other texts");
    return seconds;
}

double sqlite(const std::filesystem::path& dir, const std::vector<std::string>& texts)
{
    std::uint64_t sum = 0;
    double seconds = bench::timed([&] {
        sqlite3* db = nullptr;
        check(sqlite3_open((dir / "memo.sqlite").c_str(), &db) == SQLITE_OK, "sqlite open");
        check(sqlite3_exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, note TEXT); BEGIN", nullptr, nullptr,
                           nullptr) == SQLITE_OK,
              "sqlite create");
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t(note) VALUES (?)", -1, &ins, nullptr);
        for (const std::string& text : texts) {
            sqlite3_bind_text(ins, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            check(sqlite3_step(ins) == SQLITE_DONE, "sqlite insert");
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "sqlite commit");
        sqlite3_stmt* sel = nullptr;
        sqlite3_prepare_v2(db, "SELECT note FROM t ORDER BY id", -1, &sel, nullptr);
        while (sqlite3_step(sel) == SQLITE_ROW) {
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(sel, 0));
            sum = mix(sum, p, static_cast<std::size_t>(sqlite3_column_bytes(sel, 0)));
        }
        sqlite3_finalize(sel);
        sqlite3_close(db);
    });
    check(sum == expectedSum(texts), "sqlite read back other texts");
    return seconds;
}

bench::Registration memoWorkload("memo", 100000, [](long n) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("palombra_bench_memo_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::vector<std::string> texts = makeTexts(n);
    bench::Result r;
    r.ref = sqlite(dir, texts);
    r.ours = ours(dir, texts);
    std::filesystem::remove_all(dir);
    return r;
});

}  // namespace
