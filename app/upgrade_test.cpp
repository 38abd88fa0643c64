// Structure upgrade: value conversions, the structure comparison, tables written by the engine
// in older structures brought forward, and a failure injected at every step of the rebuild
// losing no record, also when the temporary table is reused by a later upgrade.
#include "app/upgrade.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <map>

#include "lib/table_open.h"
#include "lib/table_write.h"
#include "platform/file.h"
#include "platform/folders.h"
#include "storage/commands.h"
#include "tests/child_process.h"
#include "tests/table_fixture.h"
#include "xbase/date.h"

namespace app {
namespace {

using xbase::Value;

// What a test compares of a value: its type letter and content, numbers by value.
std::string show(const Value& v)
{
    // Numbers go through std::to_string, which always prints six decimals, so zero shows as
    // "N[0.000000]" and a value's length and decimals never show; dates show as the text
    // xbase::DTOS gives.
    switch (v.type()) {
    case xbase::Type::Text: return "C[" + v.asText() + "]";
    case xbase::Type::Number: return "N[" + std::to_string(v.asNumber()) + "]";
    case xbase::Type::Date: return "D[" + xbase::DTOS(v.asDate()) + "]";
    case xbase::Type::Logical: return v.asLogical() ? "L[T]" : "L[F]";
    // Any other type shows as "U", so two values of unexpected types still compare equal here.
    default: return "U";
    }
}

// The cases cover full stops used for grouping, a plain decimal point that must survive, several
// commas each turned into a full stop ("1,2,3" -> "1.2.3"), and empty or non-numeric text passed
// through unchanged.
TEST(Upgrade, AdjnumReadsItalianNumbersOnlyWhenTheyHaveAComma)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"1.234,50", "1234.50"}, {"1234.56", "1234.56"}, {"1.234.567,8", "1234567.8"},
        {"12,5", "12.5"},        {"1,2,3", "1.2.3"},     {"", ""},
        {"abc", "abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(ADJNUM(c.in), c.out) << c.in;
}

TEST(Upgrade, ConvdatoTurnsEachOldTypeIntoEachNewOne)
{
    // The day number of 9 December 2026, which every date case converts to or from.
    const std::int32_t dec9 = xbase::dayNumber(2026, 12, 9);
    // Every field is named "X", so the cases differ only by type, length and decimals.
    auto f = [](char type, int len, int dec) { return FieldDef{"X", type, len, dec}; };
    struct Case {
        Value in;
        FieldDef from, to;
        // Traced from the cases: a number too wide for the new field becomes 0 (123456 into N 5,
        // or 20261209 from a date into N 5); zero and false become empty text; an empty date
        // becomes eight spaces; text becomes a date when it reads as dd/mm/yyyy or holds an
        // eight-digit yyyymmdd after leading spaces; memo line breaks become spaces; and text
        // longer than a new C field is not cut by the conversion.
        Value out;
    } cases[] = {
        {Value::text("1.234,56  "), f('C', 10, 0), f('N', 8, 2), Value::number(1234.56)},
        {Value::text("1234.56"), f('C', 10, 0), f('N', 8, 2), Value::number(1234.56)},
        {Value::text("12,345"), f('M', 10, 0), f('N', 8, 2), Value::number(12.35)},
        {Value::number(123456), f('N', 6, 0), f('N', 5, 0), Value::number(0)},
        {Value::number(99.999), f('N', 6, 3), f('N', 5, 2), Value::number(0)},  // rounds to 100.00: too wide
        {Value::number(99.994), f('N', 6, 3), f('N', 5, 2), Value::number(99.99)},
        {Value::number(187, 5, 0), f('N', 5, 0), f('C', 5, 0), Value::text("187")},
        {Value::number(0, 5, 0), f('N', 5, 0), f('C', 5, 0), Value::text("")},
        {Value::number(12.5, 8, 2), f('N', 8, 2), f('M', 10, 0), Value::text("12.50")},
        {Value::date(0), f('D', 8, 0), f('C', 10, 0), Value::text("        ")},
        {Value::date(dec9), f('D', 8, 0), f('C', 10, 0), Value::text("09/12/2026")},
        {Value::date(dec9), f('D', 8, 0), f('N', 8, 0), Value::number(20261209)},
        {Value::date(dec9), f('D', 8, 0), f('N', 5, 0), Value::number(0)},
        {Value::text("09/12/2026"), f('C', 10, 0), f('D', 8, 0), Value::date(dec9)},
        {Value::text(" 20261209xx"), f('C', 11, 0), f('D', 8, 0), Value::date(dec9)},
        {Value::text("non data"), f('C', 8, 0), f('D', 8, 0), Value::date(0)},
        {Value::number(20261209, 8, 0), f('N', 8, 0), f('D', 8, 0), Value::date(dec9)},
        {Value::text("testo   "), f('C', 8, 0), f('M', 10, 0), Value::text("testo")},
        {Value::text("riga 1\r\nriga 2\r\n"), f('M', 10, 0), f('C', 20, 0), Value::text("riga 1 riga 2 ")},
        {Value::text(".f."), f('C', 3, 0), f('L', 1, 0), Value::logical(false)},
        {Value::text("   "), f('C', 3, 0), f('L', 1, 0), Value::logical(false)},
        {Value::text("si"), f('C', 3, 0), f('L', 1, 0), Value::logical(true)},
        {Value::number(0), f('N', 3, 0), f('L', 1, 0), Value::logical(false)},
        {Value::date(dec9), f('D', 8, 0), f('L', 1, 0), Value::logical(true)},
        {Value::logical(true), f('L', 1, 0), f('C', 3, 0), Value::text(".T.")},
        {Value::logical(false), f('L', 1, 0), f('C', 3, 0), Value::text("")},
        {Value::logical(true), f('L', 1, 0), f('N', 1, 0), Value::number(1)},
        {Value::logical(true), f('L', 1, 0), f('D', 8, 0), Value::date(0)},
        {Value::text("lungo testo"), f('C', 11, 0), f('C', 5, 0), Value::text("lungo testo")},
    };
    // Comparing through show makes numbers equal by value, so Value::number(187, 5, 0) and a plain
    // 187 count as the same.
    for (const Case& c : cases) {
        EXPECT_EQ(show(CONVDATO(c.in, c.from, c.to)), show(c.out))
            << show(c.in) << " " << c.from.type << c.from.length << " -> " << c.to.type << c.to.length;
    }
}

// Tables written by the engine in an older structure, and read back by field name.
class UpgradeTables : public testing_support::TableFixture {
protected:
    static Value structure(const std::vector<FieldDef>& fields) { return structureValue(fields); }

    void create(const std::string& table, const std::vector<FieldDef>& fields)
    {
        // ASSERT_FALSE stops the test at once when protect reports anything for the creation, so
        // no case runs on a missing table.
        ASSERT_FALSE(xbase::protect([&] { lib::DBGEN(table, structure(fields), Value()); }));
    }
    // Appends records given as field name -> value.
    void fill(const std::string& table, const std::vector<std::map<std::string, Value>>& records)
    {
        lib::DBOPEN(true, Value(), table, Value(), true, false);
        // Each record is appended, its fields set by the position looked up from the name, then
        // committed and unlocked before the next append.
        for (const auto& r : records) {
            lib::DBAPP();
            for (const auto& [name, value] : r) storage::FIELDPUT(storage::FIELDPOS(name), value);
            storage::DBCOMMIT();
            storage::DBUNLOCK();
        }
        storage::DBCLOSEAREA();
    }
    // Every live record as field name -> shown value, for the fields asked.
    std::vector<std::map<std::string, std::string>> read(const std::string& table, const std::vector<std::string>& names)
    {
        std::vector<std::map<std::string, std::string>> out;
        lib::DBOPEN(true, Value(), table, Value(), true, true);
        for (storage::DBGOTOP(); !storage::EOF_(); storage::DBSKIP(1)) {
            std::map<std::string, std::string> r;
            for (const std::string& n : names) {
                int pos = storage::FIELDPOS(n);
                // A name with no field position (FIELDPOS gives 0) reads as "absent", so one list
                // of names can read a table both before and after fields are added.
                r[n] = pos == 0 ? "absent" : show(storage::FIELDGET(pos));
            }
            out.push_back(r);
        }
        storage::DBCLOSEAREA();
        return out;
    }
    std::vector<FieldDef> fieldsOf(const std::string& table)
    {
        lib::DBOPEN(true, Value(), table, Value(), true, true);
        std::vector<FieldDef> f;
        for (int i = 1; i <= storage::FCOUNT(); ++i) {
            // The first character of FIELDTYPE is the type letter, which gives FieldDefs that
            // compare directly with the schema's.
            f.push_back({storage::FIELDNAME(i), storage::FIELDTYPE(i)[0], storage::FIELDLEN(i), storage::FIELDDEC(i)});
        }
        storage::DBCLOSEAREA();
        return f;
    }
};

TEST_F(UpgradeTables, NeedupdLooksOnlyAtTheFieldsOfTheNewStructure)
{
    const std::vector<FieldDef> current = {{"CODICE", 'C', 10, 0}, {"PREZZO", 'N', 8, 2}, {"NOTE", 'M', 10, 0}};
    struct Case {
        const char* what;
        std::vector<FieldDef> old;
        bool upgrade;
    } cases[] = {
        {"same", current, false},
        {"other order and an extra field",
         {{"NOTE", 'M', 10, 0}, {"VECCHIO", 'C', 3, 0}, {"PREZZO", 'N', 8, 2}, {"CODICE", 'C', 10, 0}},
         false},
        {"field missing", {{"CODICE", 'C', 10, 0}, {"PREZZO", 'N', 8, 2}}, true},
        {"other length", {{"CODICE", 'C', 8, 0}, {"PREZZO", 'N', 8, 2}, {"NOTE", 'M', 10, 0}}, true},
        {"other decimals", {{"CODICE", 'C', 10, 0}, {"PREZZO", 'N', 8, 3}, {"NOTE", 'M', 10, 0}}, true},
        {"other type", {{"CODICE", 'C', 10, 0}, {"PREZZO", 'C', 8, 0}, {"NOTE", 'M', 10, 0}}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case writes its own table, T0, T1 and so on, so no case sees another's files.
        const std::string table = "T" + std::to_string(n++);
        create(table, c.old);
        EXPECT_EQ(NEEDUPD(table, current), c.upgrade) << c.what;
    }
    // MANCA is never created, so this checks that a table that cannot be read needs no upgrade.
    EXPECT_FALSE(NEEDUPD("MANCA", current));
    // The comparisons, including the one on the missing table, leave work area 1 selected.
    EXPECT_EQ(storage::SELECT(), 1);
}

// The interventions table of the version with eight article lines and a numeric postal code
// among the clients.
std::vector<FieldDef> eightLineInterventions()
{
    std::vector<FieldDef> f;
    for (const FieldDef& d : archiveSchemas()[0].fields) {
        // A name whose sixth character is a digit is read as a line number from there on, so
        // ARTIC9 and PREZZ13 are dropped while ARTIC8 and CODICE stay.
        if (d.name.size() > 5 && std::isdigit(static_cast<unsigned char>(d.name[5])) && std::stoi(d.name.substr(5)) > 8) {
            continue;
        }
        f.push_back(d);
    }
    return f;
}

TEST_F(UpgradeTables, EightArticleLinesBecomeThirteenWithEveryOtherValueKept)
{
    const std::vector<FieldDef> old = eightLineInterventions();
    // Five dropped lines of three fields each: the current structure has 53 fields, and the old
    // one has 15 fewer.
    ASSERT_EQ(old.size(), 53u - 15u);
    create("INTERVENTI", old);
    std::vector<std::map<std::string, Value>> records;
    for (int r = 1; r <= 5; ++r) {
        std::map<std::string, Value> rec = {
            {"CODICE", Value::text(std::string(9, ' ') + std::to_string(r))},
            {"DATA", Value::date(xbase::dayNumber(2020 + r, r, 10 + r))},
            {"CLIENTE", Value::text("         " + std::to_string(r % 3 + 1))},
            {"DESCRIZ", Value::text("Lavoro " + std::to_string(r) + "\r\nseconda riga")},
            {"NOTE", Value::text(r % 2 ? "nota" : "")},
            {"TOTALE", Value::number(r * 100.25)},
        };
        // Each of the five records differs in every field, with a CRLF inside DESCRIZ and an empty
        // NOTE for even r, so any mix-up between records or fields shows in the comparison.
        for (int line = 1; line <= 8; ++line) {
            rec["ARTIC" + std::to_string(line)] = Value::text("         " + std::to_string(line));
            rec["PEZZI" + std::to_string(line)] = Value::number(r + line);
            rec["PREZZ" + std::to_string(line)] = Value::number(line * 1.5 + r);
        }
        records.push_back(rec);
    }
    fill("INTERVENTI", records);
    std::vector<std::string> names;
    for (const FieldDef& d : archiveSchemas()[0].fields) names.push_back(d.name);
    std::vector<std::map<std::string, std::string>> before = read("INTERVENTI", names);

    // Asserting NEEDUPD first shows that the old table really differs, so MODITAB has work to do.
    ASSERT_TRUE(NEEDUPD("INTERVENTI", archiveSchemas()[0].fields));
    ASSERT_TRUE(MODITAB("INTERVENTI", archiveSchemas()[0].fields));

    std::vector<FieldDef> now = fieldsOf("INTERVENTI");
    ASSERT_EQ(now.size(), 53u);
    // The upgraded table must follow the schema's field order, not the old table's.
    for (std::size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i].name, archiveSchemas()[0].fields[i].name);
    std::vector<std::map<std::string, std::string>> after = read("INTERVENTI", names);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t r = 0; r < after.size(); ++r) {
        for (const std::string& n : names) {
            // Article fields numbered 9 to 13 did not exist before: their text fields must come
            // out as spaces and their numbers as zero.
            if (before[r][n] == "absent") {
                EXPECT_EQ(after[r][n], n.starts_with("ARTIC") ? "C[          ]" : "N[0.000000]") << n;
            } else {
                EXPECT_EQ(after[r][n], before[r][n]) << "record " << r + 1 << " field " << n;
            }
        }
    }
    // A successful upgrade leaves neither the temporary files nor an aside file, and the table no
    // longer needs upgrading.
    EXPECT_FALSE(platform::exists("TEMPDBF_.DBF"));
    EXPECT_FALSE(platform::exists("TEMPDBF_.DBT"));
    EXPECT_FALSE(platform::exists("INTERVENTI.DBF_OLD"));
    EXPECT_FALSE(NEEDUPD("INTERVENTI", archiveSchemas()[0].fields));
}

TEST_F(UpgradeTables, NumericPostalCodesBecomeTextAndDeletedClientsAreLeftBehind)
{
    std::vector<FieldDef> old = archiveSchemas()[1].fields;
    // The fifth field, CAP, is put back in its older numeric form.
    old[4] = {"CAP", 'N', 5, 0};
    create("CLIENTI", old);
    fill("CLIENTI", {{{"CODICE", Value::text("         1")}, {"CAP", Value::number(187)}, {"NOTE", Value::text("a")}},
                     {{"CODICE", Value::text("         2")}, {"CAP", Value::number(0)}},
                     {{"CODICE", Value::text("         3")}, {"CAP", Value::number(20121)}}});
    lib::DBOPEN(true, Value(), "CLIENTI", Value(), true, false);
    // Record 2 is marked deleted, so after the upgrade only clients 1 and 3 are expected.
    storage::DBGOTO(Value::number(2));
    lib::DBDEL();
    storage::DBCLOSEAREA();
    ASSERT_TRUE(MODITAB("CLIENTI", archiveSchemas()[1].fields));
    auto rows = read("CLIENTI", {"CODICE", "CAP", "NOTE"});
    ASSERT_EQ(rows.size(), 2u);
    // 187 converts to "187" and is padded with spaces to the length of the C field, while the memo
    // NOTE keeps its text.
    EXPECT_EQ(rows[0]["CAP"], "C[187  ]");
    EXPECT_EQ(rows[0]["NOTE"], "C[a]");
    EXPECT_EQ(rows[1]["CODICE"], "C[         3]");
    EXPECT_EQ(rows[1]["CAP"], "C[20121]");
    lib::DBOPEN(true, Value(), "CLIENTI", Value(), true, true);
    // RECCOUNT counts deleted records too, so a count of 2 shows that the deleted client was not
    // copied at all, not merely hidden.
    EXPECT_EQ(storage::RECCOUNT(), 2);
}

// The clients table before the postal code became text, with memos, and what it holds.
class UpgradeFaults : public UpgradeTables {
protected:
    void SetUp() override
    {
        UpgradeTables::SetUp();
        std::vector<FieldDef> old = archiveSchemas()[1].fields;
        // As in the test above, the clients start with a numeric CAP, which makes the upgrade
        // rebuild the table.
        old[4] = {"CAP", 'N', 5, 0};
        create("CLIENTI", old);
        std::vector<std::map<std::string, Value>> records;
        for (int r = 1; r <= 40; ++r) {
            // CODICE is right-aligned in ten characters: nine spaces before one digit, eight
            // before two.
            records.push_back({{"CODICE", Value::text(std::string(r < 10 ? 9 : 8, ' ') + std::to_string(r))},
                               {"CLIENTE", Value::text("Cliente " + std::to_string(r))},
                               {"CAP", Value::number(10000 + r)},
                               {"NOTE", Value::text(std::string(static_cast<std::size_t>(r * 37), 'n'))}});
        }
        fill("CLIENTI", records);
    }
    // Every client as the same text whatever the structure it is in now.
    std::vector<std::string> clients()
    {
        std::vector<std::string> out;
        for (auto& r : read("CLIENTI", {"CODICE", "CLIENTE", "CAP", "NOTE"})) {
            // The five characters after the type letter and bracket give the same postal code in
            // both structures: "N[10001.000000]" and "C[10001]" both yield "10001". Leading spaces
            // are then dropped, so a record compares equal before and after the upgrade.
            std::string cap = r["CAP"].substr(2, 5);
            out.push_back(r["CODICE"] + r["CLIENTE"] + cap.substr(cap.find_first_not_of(' ')) + r["NOTE"]);
        }
        return out;
    }
};

TEST_F(UpgradeFaults, AFailureAtAnyStepLosesNoRecordNowOrInALaterUpgrade)
{
    // Taken from the numeric-CAP table; every case must give back exactly this list.
    const std::vector<std::string> original = clients();
    ASSERT_EQ(original.size(), 40u);
    struct Case {
        const char* what;
        platform::FileOp op;
        const char* file;  // the operation on a path ending so fails
        std::int64_t fromOffset;  // reads and writes: only those reaching past this offset
        bool everyLaterRenameFails;
    } cases[] = {
        {"temporary table cannot be created", platform::FileOp::Open, "TEMPDBF_.DBF", 0, false},
        {"disk full while copying the records", platform::FileOp::Write, "TEMPDBF_.DBF", 4000, false},
        {"memo of the temporary table full", platform::FileOp::Write, "TEMPDBF_.DBT", 8000, false},
        {"old table unreadable half way", platform::FileOp::Read, "CLIENTI.DBF", 3000, false},
        {"old table cannot be renamed aside", platform::FileOp::Rename, "CLIENTI.DBF", 0, false},
        {"old memo cannot be renamed aside", platform::FileOp::Rename, "CLIENTI.DBT", 0, false},
        {"new table cannot be moved in", platform::FileOp::Rename, "TEMPDBF_.DBF", 0, false},
        {"new memo cannot be moved in", platform::FileOp::Rename, "TEMPDBF_.DBT", 0, false},
        {"new memo cannot be moved in, nor the old files back", platform::FileOp::Rename, "TEMPDBF_.DBT", 0, true},
        {"aside table cannot be deleted", platform::FileOp::Remove, "CLIENTI.DBF_OLD", 0, false},
        {"aside table cannot be deleted, nor anything moved", platform::FileOp::Remove, "CLIENTI.DBF_OLD", 0, true},
    };
    for (const Case& c : cases) {
        bool failing = false;
        // The hook sees each file operation with its path, offset and length, and returning EIO
        // fails it. For example, with fromOffset 4000 a write of 200 bytes at 3900 reaches 4100
        // and fails, while one at 3700 does not. The first matching operation sets failing; with
        // everyLaterRenameFails, every later rename fails too, so putting the old files back also
        // fails and only recoverInterruptedUpgrade can restore them.
        platform::FaultHook previous =
            platform::setFaultHook([&](platform::FileOp op, const std::string& path, std::int64_t offset,
                                       std::int64_t length) {
                const bool hit = op == c.op && path.ends_with(c.file) &&
                                 (c.fromOffset == 0 || offset + length > c.fromOffset);
                if (hit) failing = true;
                bool fail = hit ||
                            (failing && c.everyLaterRenameFails && op == platform::FileOp::Rename);
                return fail ? platform::FaultDecision{EIO, 0} : platform::FaultDecision{};
            });
        bool upgraded = MODITAB("CLIENTI", archiveSchemas()[1].fields);
        // The previous hook is restored before checking, so the recovery and the reads run without
        // injected failures.
        platform::setFaultHook(previous);
        // A case whose operation never happens would pass without testing its step.
        EXPECT_TRUE(failing) << c.what << ": the fault was never reached";
        EXPECT_FALSE(upgraded) << c.what;
        // The next start puts back whatever the failure left aside, and the table is whole.
        recoverInterruptedUpgrade("CLIENTI");
        EXPECT_EQ(clients(), original) << c.what;
        // Still needing an upgrade shows that the old numeric structure is back, not a
        // half-converted one.
        EXPECT_TRUE(NEEDUPD("CLIENTI", archiveSchemas()[1].fields)) << c.what;
    }
    // A later upgrade reuses the temporary name and still carries every client forward.
    ASSERT_TRUE(MODITAB("CLIENTI", archiveSchemas()[1].fields));
    EXPECT_EQ(clients(), original);
    EXPECT_FALSE(NEEDUPD("CLIENTI", archiveSchemas()[1].fields));
}

// A child process that runs the upgrade and kills itself with SIGKILL just before its n-th file
// operation (or runs to the end when n is past the last one); writes how many operations it made.
bool upgradeKilledAt(long n)
{
    // The upgrade runs in a child so that the kill ends only that process and leaves the files as
    // a real crash would.
    testing_support::ChildProcess child([n](testing_support::ChildProcess&) {
        long count = 0;
        platform::setFaultHook([&](platform::FileOp, const std::string&, std::int64_t, std::int64_t) {
            // count is incremented before the comparison, so n = 0 never matches and the child
            // runs to the end. SIGKILL cannot be caught, so nothing in the upgrade gets to clean
            // up.
            if (++count == n) ::kill(::getpid(), SIGKILL);
            return platform::FaultDecision{};
        });
        bool ok = MODITAB("CLIENTI", archiveSchemas()[1].fields);
        // The hook is removed before OPERAZIONI is written, so that write is neither counted nor
        // killed.
        platform::setFaultHook({});
        testing_support::writeFile("OPERAZIONI", std::to_string(count));
        return ok;
    });
    return child.succeeded();
}

TEST_F(UpgradeFaults, AProcessKilledAtAnyFileOperationOfTheUpgradeLosesNoClient)
{
    const std::vector<std::string> original = clients();
    // The original bytes of both files, written back before each run so that every kill starts
    // from the same table.
    const std::string dbf = testing_support::readFile("CLIENTI.DBF");
    const std::string dbt = testing_support::readFile("CLIENTI.DBT");
    auto restore = [&] {
        for (const char* f : {"CLIENTI.DBF", "CLIENTI.DBT", "CLIENTI.DBF_OLD", "CLIENTI.DBT_OLD", "TEMPDBF_.DBF", "TEMPDBF_.DBT"}) {
            platform::removeFile(f);
        }
        testing_support::writeFile("CLIENTI.DBF", dbf);
        testing_support::writeFile("CLIENTI.DBT", dbt);
    };
    // With n = 0 the child counts every operation of a full upgrade, which must succeed.
    ASSERT_TRUE(upgradeKilledAt(0));
    const long total = std::stol(testing_support::readFile("OPERAZIONI"));
    ASSERT_GT(total, 50);
    // Every operation of the file replacement at the end, and a spread over the copying before.
    std::vector<long> points;
    // About 25 points spread over the copying. For example, with total = 540 the step is 500 / 25
    // + 1 = 21, giving 1, 22, 43 and so on up to 484.
    for (long n = 1; n < total - 40; n += (total - 40) / 25 + 1) points.push_back(n);
    // Then every one of the last 41 operations, where the files change places.
    for (long n = std::max(1L, total - 40); n <= total; ++n) points.push_back(n);
    for (long n : points) {
        restore();
        // A killed child must not report success.
        EXPECT_FALSE(upgradeKilledAt(n)) << "killed at operation " << n;
        // Recovery runs as it would at the next start, and then every client must read back
        // unchanged.
        recoverInterruptedUpgrade("CLIENTI");
        ASSERT_EQ(clients(), original) << "killed at operation " << n << " of " << total;
    }
    restore();
    // After all the kills, a full upgrade from the restored files still carries every client
    // forward.
    ASSERT_TRUE(MODITAB("CLIENTI", archiveSchemas()[1].fields));
    EXPECT_EQ(clients(), original);
}

}  // namespace
}  // namespace app
