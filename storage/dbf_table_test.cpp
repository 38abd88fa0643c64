// The table driver byte for byte: new files, header and record layout, the phantom record,
// numeric encoding, pack and zap, and the errors of writes that are not allowed.
#include "storage/dbf_table.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ctime>

#include "storage/dbf_field.h"
#include "storage/table_test_support.h"
#include "xbase/date.h"

namespace storage {
namespace {

using testing::fileBytes;
using testing::recordText;
using testing::TableTest;
using xbase::Value;

// Builds one row of a structure array in the order DBCREATE reads it (name, type, length,
// decimals), e.g. fieldDef("n", "N", 5, 1) for N(5,1).
Value fieldDef(const char* name, const char* type, int len, int dec)
{
    return Value::array({Value::text(name), Value::text(type), Value::number(len), Value::number(dec)});
}

// Wraps the rows into the single array that DBCREATE takes as its structure argument.
Value structure(std::initializer_list<Value> fields) { return Value::array(xbase::Array(fields)); }

class DbfTableTest : public TableTest {
protected:
    // Creates T.DBF with CODICE C(10) and IMPORTO N(6,2), holding the given amounts, and leaves
    // it open exclusively in a new work area.
    // The code of the record appended as the n-th, as the table gives it back.
    static std::string codeOf(int n)
    {
        std::string code = "R" + std::to_string(n);
        // CODICE is C(10), so the table gives the code back padded with spaces to ten bytes:
        // codeOf(12) is "R12" followed by seven spaces, which is what FIELDGET(1).asText()
        // returns.
        return code + std::string(10 - code.size(), ' ');
    }

    void makeAmounts(const std::vector<double>& amounts)
    {
        // T.DBF gets a header of 32 + 2 * 32 + 2 = 98 bytes and records of 1 + 10 + 6 = 17 bytes
        // (the deletion flag first); the other tests rely on these two numbers.
        ASSERT_TRUE(DBCREATE(Value::text("t"), structure({fieldDef("codice", "C", 10, 0),
                                                          fieldDef("importo", "N", 6, 2)})));
        ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("t")));
        int i = 0;
        for (double a : amounts) {
            ASSERT_TRUE(DBAPPEND());
            FIELDPUT(1, Value::text(codeOf(++i)));
            FIELDPUT(2, Value::number(a));
        }
        // The commit writes the records appended in exclusive use, so fileBytes sees them after
        // this call.
        ASSERT_TRUE(DBCOMMIT());
    }
};

TEST_F(DbfTableTest, NewTableWithTwoFieldsIsHeaderDescriptorsTerminatorZeroAndEofByte)
{
    ASSERT_TRUE(DBCREATE(Value::text("nuova"), structure({fieldDef("nome", "C", 20, 0), fieldDef("n", "N", 5, 1)})));
    const auto b = fileBytes("NUOVA.DBF");
    // The file is a 32-byte header, two 32-byte descriptors, the 0x0D terminator, a zero byte and
    // the 0x1A end-of-file byte, with no records: 32 + 64 + 3 = 99 bytes.
    ASSERT_EQ(b.size(), 32u + 64u + 3u);
    EXPECT_EQ(b[0], 0x03);
    // Header and record lengths are two-byte little-endian values: 32 + 64 + 2 = 98, and the
    // record length is the deletion flag plus 20 + 5.
    EXPECT_EQ(b[8] | (b[9] << 8), 98);          // header length
    EXPECT_EQ(b[10] | (b[11] << 8), 1 + 20 + 5);  // record length
    EXPECT_EQ(b[4] | b[5] | b[6] | b[7], 0);    // record count
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    // tm_year counts years since 1900, so byte 1 holds that count modulo 256, followed by month (1
    // to 12) and day.
    EXPECT_EQ(b[1], today.tm_year % 256);
    EXPECT_EQ(b[2], today.tm_mon + 1);
    EXPECT_EQ(b[3], today.tm_mday);
    EXPECT_EQ(b[96], 0x0D);
    EXPECT_EQ(b[97], 0x00);
    EXPECT_EQ(b[98], 0x1A);
    // Each descriptor starts with the name upper-cased and padded with zero bytes to 11 bytes; the
    // type byte follows at offset 11, the length at 16 and the decimals at 17.
    EXPECT_EQ(recordText(b, 32, 11), std::string("NOME\0\0\0\0\0\0\0", 11));
    EXPECT_EQ(b[32 + 11], 'C');
    EXPECT_EQ(b[32 + 16], 20);
    EXPECT_EQ(b[64 + 11], 'N');
    EXPECT_EQ(b[64 + 16], 5);
    EXPECT_EQ(b[64 + 17], 1);
}

TEST_F(DbfTableTest, NewTablesCarryTheCodePageMarkAndHeaderWritesKeepIt)
{
    // Other programs reading the files learn from byte 29 that their text is Windows-1252; a mark
    // some other program put there stays as it is.
    makeAmounts({1});
    DBCLOSEAREA();
    auto b = fileBytes("T.DBF");
    // Byte 29 is the code page mark a new table gets; the test then puts another mark there by
    // hand.
    EXPECT_EQ(b[29], 3);
    b[29] = 2;  // cp850
    testing::writeBytes("T.DBF", b);
    ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("t")));
    ASSERT_TRUE(DBAPPEND());
    FIELDPUT(2, Value::number(5));
    DBCLOSEAREA();
    b = fileBytes("T.DBF");
    // The low byte of the record count shows the one record from makeAmounts plus the one appended
    // here, so a header write did take place and still left byte 29 as it was.
    EXPECT_EQ(b[4], 2);
    EXPECT_EQ(b[29], 2);
}

TEST_F(DbfTableTest, NamesAreUpperCasedInAsciiWhateverTheProcessLocale)
{
    // Qt sets the process locale from the environment; in a Latin-1 locale std::toupper would
    // turn "à" (0xE0) into "À" (0xC0), so the same table would get other names on other machines.
    const std::filesystem::path locales = folder_ / "locales";
    std::filesystem::create_directories(locales);
    // Builds the Latin-1 Italian locale inside the test folder, so no locale has to be installed
    // on the machine.
    const std::string make = "localedef -i it_IT -f ISO-8859-1 " + (locales / "it_IT.ISO-8859-1").string() + " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "localedef cannot make a Latin-1 locale on this machine";
    ::setenv("LOCPATH", locales.c_str(), 1);
    const char* set = std::setlocale(LC_ALL, "it_IT.ISO-8859-1");
    ::unsetenv("LOCPATH");
    if (set == nullptr) GTEST_SKIP() << "the Latin-1 locale made here cannot be used";
    // Without this check, a locale that left 0xE0 alone would let the test pass without proving
    // anything.
    ASSERT_EQ(std::toupper(0xE0), 0xC0) << "the locale does not change accented letters";
    ASSERT_TRUE(DBCREATE(Value::text("citt\xE0"), structure({fieldDef("qualit\xE0", "C", 10, 0)})));
    const bool opened = DBUSEAREA(Value::logical(true), {}, Value::text("citt\xE0"), Value::text("citta"));
    // The name and position are read while the Latin-1 locale is still set, since that is the case
    // being checked.
    const std::string field = opened ? FIELDNAME(1) : std::string();
    const int position = opened ? FIELDPOS("QUALIT\xC0") : -1;
    // The locale is put back before any ASSERT, because a failing ASSERT returns at once and would
    // leave every later test running under Latin-1.
    std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(opened);
    // Only the ASCII letters of "qualità" are upper-cased, so the last byte stays 0xE0.
    EXPECT_EQ(field, "QUALIT\xE0");
    // Looking up the name with 0xC0 finds no field, so FIELDPOS answers 0.
    EXPECT_EQ(position, 0) << "\xE0 and \xC0 are different letters to names";
    EXPECT_TRUE(std::filesystem::exists("CITT\xE0.DBF"));
}

TEST_F(DbfTableTest, VersionByteAndLengthsFollowTheFieldTypes)
{
    struct Case {
        const char* type;
        int askedLen;
        int askedDec;
        int storedLen;
        int storedDec;
    };
    const Case cases[] = {
        {"C", 300, 0, 300, 0}, {"D", 3, 0, 3, 0}, {"D", 5, 0, 8, 0}, {"L", 7, 0, 1, 0},   {"M", 4, 0, 4, 0},
        {"M", 7, 0, 10, 0},    {"I", 3, 0, 3, 0}, {"I", 6, 0, 4, 0}, {"Y", 2, 0, 8, 4},   {"T", 4, 0, 4, 0},
        {"T", 6, 0, 8, 0},     {"2", 9, 0, 2, 0}, {"+", 1, 0, 4, 0}, {"V", 5, 0, 6, 0},   {"B", 10, 0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.askedLen));
        ASSERT_TRUE(DBCREATE(Value::text("k"), structure({fieldDef("F", c.type, c.askedLen, c.askedDec)})));
        const auto b = fileBytes("K.DBF");
        // The version byte is expected to be 0xF5 for an M field stored at four bytes or more, or
        // a B field stored as ten; every other case expects 0x03. For example, M 7 becomes 10
        // bytes and expects 0xF5, and B 10 also expects 0xF5.
        const bool memo = std::strchr("MB", c.type[0]) != nullptr && c.storedLen >= 4 &&
                          (c.type[0] == 'M' || c.storedLen == 10);
        EXPECT_EQ(b[0], memo ? 0xF5 : 0x03);
        // The only descriptor starts at byte 32, so its length is at 48. A C field spreads its
        // length over bytes 48 and 49 (low, high) so that 300 fits; every other type keeps its
        // decimals in byte 49.
        const int len = c.type[0] == 'C' ? b[48] | (b[49] << 8) : b[48];
        EXPECT_EQ(len, c.storedLen);
        if (c.type[0] != 'C') {
            EXPECT_EQ(b[49], c.storedDec);
        }
        // The record length is the deletion flag plus the stored length: C 300 gives 301, which
        // needs both header bytes.
        EXPECT_EQ(b[10] | (b[11] << 8), 1 + c.storedLen);
    }
}

TEST_F(DbfTableTest, UnknownTypeAtCreateIsDataTypeErrorAndNoFile)
{
    // The error breaks out of DBCREATE, so the call runs inside protect and the test reads the
    // raised error afterwards.
    EXPECT_TRUE(xbase::protect([] { DBCREATE(Value::text("x"), structure({fieldDef("A", "K", 3, 0)})); }));
    EXPECT_EQ(lastError().genCode, xbase::gen::kDataType);
    EXPECT_EQ(lastError().subCode, 1020);
    EXPECT_EQ(lastError().description, "Data type error");
    // A refused create leaves no partly written table behind.
    EXPECT_FALSE(std::filesystem::exists("X.DBF"));
}

TEST_F(DbfTableTest, MoreFieldsThanTheHeaderHoldsIsRefused)
{
    xbase::Array many;
    // 2047 one-byte fields would need a header of 32 + 2047 * 32 + 2 = 65538 bytes, more than the
    // two-byte header length can hold; 2046 fields give 65506.
    for (int i = 0; i < 2047; ++i) many.push_back(fieldDef(("F" + std::to_string(i)).c_str(), "C", 1, 0));
    EXPECT_TRUE(xbase::protect([&many] { DBCREATE(Value::text("wide"), Value::array(many)); }));
    EXPECT_EQ(lastError().genCode, xbase::gen::kCreate);
    EXPECT_EQ(lastError().subCode, 1021);
    many.pop_back();
    EXPECT_TRUE(DBCREATE(Value::text("wide"), Value::array(many)));
    // The file holds only the 65506-byte header and the end-of-file byte, since no record has been
    // appended.
    EXPECT_EQ(fileBytes("WIDE.DBF").size(), 32u * 2046 + 34 + 1);
}

TEST_F(DbfTableTest, RecordCountComesFromTheFileSizeNotTheHeader)
{
    makeAmounts({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    DBCLOSEAREA();
    auto b = fileBytes("T.DBF");
    ASSERT_EQ(b[4], 12);
    // Only the low byte of the count is changed; the file still holds 98 + 12 * 17 + 1 = 303
    // bytes, and the driver counts 12 records from that size.
    b[4] = 10;  // the header claims 10 records, the file holds 12
    testing::writeBytes("T.DBF", b);
    ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("t")));
    EXPECT_EQ(RECCOUNT(), 12);
    DBGOBOTTOM();
    EXPECT_EQ(RECNO(), 12);
    EXPECT_EQ(FIELDGET(2).asNumber(), 12);
}

TEST_F(DbfTableTest, PhantomRecordAfterGoToOutsideTheTable)
{
    makeAmounts({1.5, 2.5, 3.5});
    // Record 0, one past the last, far past it and a negative number all land on the phantom
    // record, numbered count + 1 = 4, with both EOF and BOF true and blank values.
    for (long target : {0L, 4L, 99L, -3L}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(DBGOTO(Value::number(static_cast<double>(target))));
        EXPECT_TRUE(EOF_());
        EXPECT_TRUE(BOF());
        EXPECT_EQ(RECNO(), 4);
        EXPECT_EQ(FIELDGET(1).asText(), std::string(10, ' '));
        EXPECT_EQ(FIELDGET(2).asNumber(), 0);
        EXPECT_FALSE(DELETED());
    }
}

TEST_F(DbfTableTest, DeletingThePhantomRecordChangesNothing)
{
    makeAmounts({1, 2});
    DBCLOSEAREA();
    const auto before = fileBytes("T.DBF");
    ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("t")));
    DBGOTO(Value::number(0));
    EXPECT_TRUE(DBDELETE());
    EXPECT_FALSE(DELETED());
    DBCLOSEAREA();
    auto after = fileBytes("T.DBF");
    // Only the date of the last update may differ.
    ASSERT_EQ(after.size(), before.size());
    // The three bytes after the version byte hold the last update date, which the close rewrites;
    // copying them back from before leaves every other byte to be compared.
    std::copy(before.begin() + 1, before.begin() + 4, after.begin() + 1);
    EXPECT_EQ(after, before);
    // Deleting the phantom raises no error either.
    EXPECT_TRUE(errors.empty());
}

TEST_F(DbfTableTest, NumericFieldsAreRoundedHalfUpOrFilledWithAsterisks)
{
    struct Case {
        double value;
        const char* stored;
        bool tooWide;
    };
    // IMPORTO is N(6,2): six characters including sign and point. 1234.5 would need "1234.50" and
    // 999.995 rounds to "1000.00", seven each, so both become asterisks. 1.005, whose binary value
    // lies just under 1.005, is still stored as 1.01, and -0.001 rounds to "  0.00" with no minus
    // sign.
    const Case cases[] = {
        {3.125, "  3.13", false},  {1234.5, "******", true},  {999.99, "999.99", false}, {-99.99, "-99.99", false},
        {-999.99, "******", true}, {0, "  0.00", false},      {-0.001, "  0.00", false}, {1.005, "  1.01", false},
        {999.995, "******", true}, {-1.5, " -1.50", false},   {0.5, "  0.50", false},
    };
    makeAmounts({0});
    ASSERT_TRUE(DBGOTO(Value::number(1)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        errors.clear();
        // FIELDPUT returns NIL when the value is refused.
        const bool written = !FIELDPUT(2, Value::number(c.value)).isNil();
        EXPECT_EQ(written, !c.tooWide);
        ASSERT_TRUE(DBCOMMIT());
        const auto b = fileBytes("T.DBF");
        // IMPORTO of record 1 starts after the 98-byte header, the deletion flag and the ten bytes
        // of CODICE.
        EXPECT_EQ(recordText(b, 32 * 2 + 34 + 1 + 10, 6), c.stored);
        if (c.tooWide) {
            // A value that is too wide still writes the asterisks and raises exactly one
            // data-width error, naming the field in its operation.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].genCode, xbase::gen::kDataWidth);
            EXPECT_EQ(errors[0].subCode, 1021);
            EXPECT_EQ(errors[0].operation, "IMPORTO");
        } else {
            EXPECT_TRUE(errors.empty());
            // Reading the field back gives the rounded stored number, not the value that was put.
            EXPECT_NEAR(FIELDGET(2).asNumber(), std::stod(c.stored), 1e-9);
        }
    }
}

TEST_F(DbfTableTest, NumberFormattingOverWidthsAndDecimals)
{
    struct Case {
        double v;
        int width;
        int dec;
        const char* text;  // nullptr: does not fit
    };
    // The sign counts toward the width: 7 with three decimals fills "7.000" exactly, so -7 needs a
    // width of 6. -0.5 rounds away from zero to -1, while 0.4 becomes 0.
    const Case cases[] = {
        {12345, 5, 0, "12345"},   {123456, 5, 0, nullptr},   {-0.5, 3, 0, " -1"},   {0.4, 3, 0, "  0"},
        {2.675, 6, 2, "  2.68"},  {1e15, 16, 0, "1000000000000000"}, {123456789012.345678, 18, 3, "  123456789012.346"},
        {1.0 / 3, 10, 5, "   0.33333"}, {7, 5, 3, "7.000"}, {-7, 5, 3, nullptr}, {-7, 6, 3, "-7.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        char out[32] = {};
        const bool ok = dbf::formatNumber(c.v, c.width, c.dec, out);
        EXPECT_EQ(ok, c.text != nullptr);
        if (c.text != nullptr) {
            EXPECT_EQ(std::string(out, static_cast<std::size_t>(c.width)), c.text);
        }
    }
}

TEST_F(DbfTableTest, DatesLogicalsAndTextsHaveTheirStoredForms)
{
    ASSERT_TRUE(DBCREATE(Value::text("dt"), structure({fieldDef("DATA", "D", 8, 0), fieldDef("OK", "L", 1, 0),
                                                      fieldDef("NOME", "C", 4, 0)})));
    ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("dt")));
    struct Case {
        Value date;
        const char* dateBytes;
        Value text;
        const char* textBytes;
    };
    // Dates are stored as YYYYMMDD, and date 0 as eight blanks. Texts are padded with spaces or
    // cut to four bytes, so "Città" keeps only "Citt".
    const Case cases[] = {
        {Value::date(2451545), "20000101", Value::text("ab"), "ab  "},
        {Value::date(xbase::dayNumber(2026, 12, 12)), "20261212", Value::text("abcdef"), "abcd"},
        {Value::date(xbase::dayNumber(1980, 2, 29)), "19800229", Value::text(""), "    "},
        {Value::date(0), "        ", Value::text("Città"), "Citt"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(DBAPPEND());
        FIELDPUT(1, c.date);
        // Odd record numbers get true, so the 0-based case index i stores 'T' when i is even.
        FIELDPUT(2, Value::logical(RECNO() % 2 == 1));
        FIELDPUT(3, c.text);
    }
    DBCOMMIT();
    const auto b = fileBytes("DT.DBF");
    // DT.DBF has three descriptors, so the header is 32 * 3 + 34 = 130 bytes, and each record is 1
    // + 8 + 1 + 4 = 14 bytes.
    const std::size_t header = 32 * 3 + 34;
    const std::size_t reclen = 1 + 8 + 1 + 4;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recordText(b, header + i * reclen + 1, 8), cases[i].dateBytes);
        EXPECT_EQ(b[header + i * reclen + 9], i % 2 == 0 ? 'T' : 'F');
        EXPECT_EQ(recordText(b, header + i * reclen + 10, 4), cases[i].textBytes);
        // Going to record i + 1 reads each record back through the driver, not just from the
        // bytes.
        DBGOTO(Value::number(static_cast<double>(i + 1)));
        EXPECT_EQ(FIELDGET(1).asDate(), cases[i].date.asDate());
        EXPECT_EQ(FIELDGET(3).asText(), cases[i].textBytes);
    }
    // An exclusive append overwrites the end-of-file byte; the header written at the commit puts
    // it back after the last record.
    EXPECT_EQ(b.size(), header + std::size(cases) * reclen + 1);
    EXPECT_EQ(b.back(), 0x1A);
}

TEST_F(DbfTableTest, LogicalReadsTrueForTtYyOnly)
{
    const Field f{"OK", 'L', 1, 0, 0, 1};
    // The space and '?' are included too; only T, t, Y and y read as true.
    for (char c : std::string("TtYyFfNn ?")) {
        std::uint8_t byte = static_cast<std::uint8_t>(c);
        EXPECT_EQ(dbf::readField(f, &byte).asLogical(), std::strchr("TtYy", c) != nullptr) << c;
    }
}

TEST_F(DbfTableTest, WrongKindOfValueIsDataTypeErrorAndLeavesTheField)
{
    makeAmounts({42});
    DBGOTO(Value::number(1));
    // Text, date, logical and NIL are all refused by the numeric field, each raising one error
    // while the stored 42 stays.
    const Value wrong[] = {Value::text("42"), Value::date(5), Value::logical(true), Value()};
    for (const Value& v : wrong) {
        errors.clear();
        EXPECT_TRUE(FIELDPUT(2, v).isNil());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].subCode, 1020);
        EXPECT_EQ(errors[0].operation, "IMPORTO");
        EXPECT_EQ(FIELDGET(2).asNumber(), 42);
    }
}

TEST_F(DbfTableTest, PackKeepsLiveRecordsInOrderAndCutsTheFile)
{
    makeAmounts({1, 2, 3, 4, 5});
    for (int r : {2, 4}) {
        DBGOTO(Value::number(r));
        DBDELETE();
    }
    long calls = 0;
    // With a step of 2, the callback ran twice for this five-record table.
    ASSERT_TRUE(__DBPACK([&calls] { ++calls; return Value(); }, 2));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(RECCOUNT(), 3);
    EXPECT_EQ(RECNO(), 1);
    for (int r = 1; r <= 3; ++r) {
        DBGOTO(Value::number(r));
        // Records 2 and 4 are gone, so the survivors 1, 3 and 5 sit at 1, 2 and 3 and hold 2r - 1.
        EXPECT_EQ(FIELDGET(2).asNumber(), 2 * r - 1);
        EXPECT_FALSE(DELETED());
    }
    DBCLOSEAREA();
    const auto b = fileBytes("T.DBF");
    const std::size_t header = 98;
    const std::size_t reclen = 17;
    // Three 17-byte records after the 98-byte header plus the end-of-file byte make 150 bytes, and
    // the count in the header is 3.
    ASSERT_EQ(b.size(), header + 3 * reclen + 1);
    EXPECT_EQ(b.back(), 0x1A);
    EXPECT_EQ(b[4], 3);
}

TEST_F(DbfTableTest, PackBringsHeaderCountFileLengthAndEofByteInLineWithTheFullRecords)
{
    // What a copy killed while appending, or a full disk, leaves behind: the records and the
    // header's count disagree, or the file ends in part of a record. Pack puts it right even
    // when no record goes, since other readers of the file trust the header's count.
    constexpr std::size_t kHeader = 98, kRecord = 17;
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        bool deleteOne;
        long full;  // full records after the pack
    } cases[] = {
        {"header one record behind", [](auto& b) { b[4] = 2; }, false, 3},
        {"header one record behind, a record deleted", [](auto& b) { b[4] = 2; }, true, 2},
        {"header claiming a record cut short",
         [](auto& b) {
             // The header claims four records while the fourth holds only five of its 17 bytes and
             // no end-of-file byte follows; pack keeps the three full records.
             b[4] = 4;
             b.pop_back();
             b.insert(b.end(), {' ', 'R', '4', ' ', ' '});
         },
         false, 3},
        {"no end-of-file byte", [](auto& b) { b.pop_back(); }, false, 3},
        {"header counting beyond the file", [](auto& b) { b[4] = 9; }, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeAmounts({1, 2, 3});
        DBCLOSEAREA();
        auto bytes = fileBytes("T.DBF");
        ASSERT_EQ(bytes.size(), kHeader + 3 * kRecord + 1);
        c.damage(bytes);
        testing::writeBytes("T.DBF", bytes);
        ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("t")));
        if (c.deleteOne) {
            DBGOTO(Value::number(2));
            DBDELETE();
        }
        ASSERT_TRUE(__DBPACK());
        EXPECT_EQ(RECCOUNT(), c.full);
        DBCLOSEAREA();
        const auto b = fileBytes("T.DBF");
        // The record count is four bytes, little-endian, in bytes 4 to 7.
        EXPECT_EQ(b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24, c.full);
        ASSERT_EQ(b.size(), kHeader + static_cast<std::size_t>(c.full) * kRecord + 1);
        EXPECT_EQ(b.back(), 0x1A);
        // The first record keeps its content through the repair.
        EXPECT_EQ(recordText(b, kHeader + 1, 10), codeOf(1));
    }
}

TEST_F(DbfTableTest, PackOfATableLargerThanItsWriteRunsKeepsEveryLiveRecord)
{
    // 20,000 records of 17 bytes move in several runs and are read through several read-ahead
    // windows; reading them back in order and out of order must find each in its new place.
    constexpr int kRecords = 20000;
    struct Case {
        const char* what;
        std::function<bool(int)> deleted;
    } cases[] = {
        {"every third", [](int r) { return r % 3 == 0; }},
        {"a long block at the start", [](int r) { return r <= 5000; }},
        {"only the last", [](int r) { return r == kRecords; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeAmounts(std::vector<double>(kRecords, 1.0));
        std::vector<int> live;
        for (int r = 1; r <= kRecords; ++r) {
            if (!c.deleted(r)) {
                live.push_back(r);
                continue;
            }
            DBGOTO(Value::number(r));
            DBDELETE();
        }
        ASSERT_TRUE(__DBPACK());
        ASSERT_EQ(RECCOUNT(), static_cast<long>(live.size()));
        for (std::size_t i = 0; i < live.size(); ++i) {
            ASSERT_EQ(codeOf(live[i]), FIELDGET(1).asText()) << "record " << i + 1 << " in order";
            DBSKIP();
        }
        // Walks back from the last record in steps of 997. The break stops the loop before i -=
        // 997 can wrap the unsigned index past zero.
        for (std::size_t i = live.size(); i > 0; i -= 997) {
            DBGOTO(Value::number(static_cast<double>(i)));
            ASSERT_EQ(codeOf(live[i - 1]), FIELDGET(1).asText()) << "record " << i;
            if (i <= 997) break;
        }
        DBCLOSEAREA();
    }
}

TEST_F(DbfTableTest, AppendedRecordsHeldBackInExclusiveUseReachTheFileWhole)
{
    // 5,000 records of 17 bytes pass the 64 KB at which held-back appends are written; the
    // last ones are still held when the last record changes again and when a record is read.
    constexpr int kRecords = 5000;
    makeAmounts({});
    // 5,000 records of 17 bytes are 85,000 bytes, more than the 65,536 of 64 KB, so part of them
    // is written during the loop and the rest is still held back at its end.
    for (int i = 1; i <= kRecords; ++i) {
        ASSERT_TRUE(DBAPPEND());
        FIELDPUT(1, Value::text(codeOf(i)));
    }
    // The last append leaves the area on record 5,000, so this changes the newest held-back
    // record.
    FIELDPUT(2, Value::number(7));
    ASSERT_TRUE(DBUNLOCK());  // written while still held back
    FIELDPUT(2, Value::number(9));
    ASSERT_TRUE(DBUNLOCK());  // and changed again there
    DBGOTO(Value::number(kRecords - 1));
    EXPECT_EQ(FIELDGET(1).asText(), codeOf(kRecords - 1));
    DBGOTO(Value::number(kRecords));
    EXPECT_EQ(FIELDGET(2).asNumber(), 9);
    ASSERT_TRUE(DBCOMMIT());
    const auto committed = fileBytes("T.DBF");
    // After the commit the file holds at least the header plus 5,000 records of 17 bytes.
    EXPECT_GE(committed.size(), 98u + kRecords * 17u) << "committed records are in the file";
    DBCLOSEAREA();
    ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("t")));
    ASSERT_EQ(RECCOUNT(), kRecords);
    for (int i = 1; i <= kRecords; ++i) {
        ASSERT_EQ(FIELDGET(1).asText(), codeOf(i)) << i;
        DBSKIP();
    }
    DBGOTO(Value::number(kRecords));
    EXPECT_EQ(FIELDGET(2).asNumber(), 9);
}

TEST_F(DbfTableTest, ZapLeavesHeaderAndEofByte)
{
    makeAmounts({1, 2, 3});
    ASSERT_TRUE(__DBZAP());
    EXPECT_EQ(RECCOUNT(), 0);
    EXPECT_TRUE(EOF_());
    DBCLOSEAREA();
    const auto b = fileBytes("T.DBF");
    // Zap leaves only the 98-byte header and the end-of-file byte.
    ASSERT_EQ(b.size(), 98u + 1);
    EXPECT_EQ(b.back(), 0x1A);
}

TEST_F(DbfTableTest, PackAndZapOnASharedTableAreRefused)
{
    makeAmounts({1, 2, 3});
    DBGOTO(Value::number(2));
    DBDELETE();
    DBCLOSEAREA();
    const auto before = fileBytes("T.DBF");
    // The fifth argument opens T shared.
    ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("t"), {}, Value::logical(true)));
    const std::function<bool()> ops[] = {[] { return __DBPACK(); }, [] { return __DBZAP(); }};
    for (const auto& op : ops) {
        errors.clear();
        EXPECT_TRUE(xbase::protect(op));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].description, "Exclusive required");
        EXPECT_EQ(errors[0].genCode, 37);
        EXPECT_EQ(errors[0].subCode, 1023);
    }
    DBCLOSEAREA();
    // Neither refused call changed a byte of the file, and the deleted record 2 is still there.
    EXPECT_EQ(fileBytes("T.DBF"), before);
}

TEST_F(DbfTableTest, WritesThatAreNotAllowed)
{
    makeAmounts({1});
    DBCLOSEAREA();
    struct Case {
        bool shared;
        bool readOnly;
        int genCode;
        int subCode;
    };
    // Both read-only cases raise the same codes whether the table is shared or not; only the
    // shared writable case raises the other pair.
    const Case cases[] = {{false, true, 39, 1025}, {true, false, 38, 1022}, {true, true, 39, 1025}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subCode);
        ASSERT_TRUE(DBUSEAREA(Value::logical(false), {}, Value::text("t"), {}, Value::logical(c.shared),
                              Value::logical(c.readOnly)));
        DBGOTO(Value::number(1));
        const std::function<bool()> writes[] = {[] { return !FIELDPUT(2, Value::number(7)).isNil(); },
                                                [] { return DBDELETE(); }, [] { return DBRECALL(); }};
        for (const auto& w : writes) {
            errors.clear();
            // "Lock required" may be defaulted; "Write not allowed" always breaks.
            bool written = false;
            xbase::protect([&] { written = w(); });
            EXPECT_FALSE(written);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].genCode, c.genCode);
            EXPECT_EQ(errors[0].subCode, c.subCode);
            // The error names the table file in upper case, as it is on disk.
            EXPECT_EQ(errors[0].fileName, "T.DBF");
        }
        // None of the refused writes changed the stored amount.
        EXPECT_EQ(FIELDGET(2).asNumber(), 1);
        DBCLOSEAREA();
    }
}

TEST_F(DbfTableTest, MemoFieldsAreRefusedByTheTableDriverAlone)
{
    // The DBF driver, named explicitly, still creates the table with the version byte of a table
    // with memo fields.
    ASSERT_TRUE(DBCREATE(Value::text("memo"), structure({fieldDef("NOTE", "M", 10, 0)}), Value::text("DBF")));
    EXPECT_EQ(fileBytes("MEMO.DBF")[0], 0xF5);
    ASSERT_TRUE(DBUSEAREA(Value::logical(true), Value::text("DBF"), Value::text("memo")));
    ASSERT_TRUE(DBAPPEND());
    // The table driver alone cannot read or write the memo data: both calls give NIL and raise a
    // data type error.
    EXPECT_TRUE(FIELDGET(1).isNil());
    EXPECT_EQ(lastError().subCode, 1020);
    EXPECT_TRUE(FIELDPUT(1, Value::text("x")).isNil());
    EXPECT_EQ(lastError().subCode, 1020);
}

TEST_F(DbfTableTest, MemoReferencesParseOrAreMalformed)
{
    const Field f{"NOTE", 'M', 10, 0, 0, 1};
    struct Case {
        const char* bytes;
        long block;
    };
    // Blanks, and a leading zero byte followed by blanks, read as block 0; right-aligned digits
    // with or without leading zeros are parsed; a space or a letter between the digits gives -1.
    const Case cases[] = {{"          ", 0}, {"        17", 17}, {"0000000042", 42},
                          {"      1 2 ", -1}, {"     12x  ", -1}, {"\0         ", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(dbf::memoBlock(f, reinterpret_cast<const std::uint8_t*>(c.bytes)), c.block) << c.bytes;
    }
    std::uint8_t out[10];
    // Writing a block number right-aligns it in the field's ten bytes, padded with spaces.
    dbf::setMemoBlock(f, 1234, out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 10), "      1234");
}

// Records read in order come from a block read ahead; what is written, packed or zapped while
// reading must show, not the block's old copy.
TEST_F(DbfTableTest, RecordsReadAheadFollowEveryWrite)
{
    // Each record is 1 + 40 + 8 = 49 bytes.
    constexpr int kRecords = 5000;  // several read-ahead blocks of 49-byte records
    ASSERT_TRUE(DBCREATE(Value::text("t"), structure({fieldDef("PAD", "C", 40, 0), fieldDef("NUM", "N", 8, 0)})));
    ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("t")));
    for (int i = 1; i <= kRecords; ++i) {
        ASSERT_TRUE(DBAPPEND());
        FIELDPUT(2, Value::number(i));
    }
    DBCOMMIT();
    // Rewrite every record while walking forward, then check backwards and after reopening.
    for (DBGOTOP(); !EOF_(); DBSKIP()) FIELDPUT(2, Value::number(FIELDGET(2).asNumber() * 2));
    // The first pass reads through the open area; the second runs after reopening, so its values
    // come from the file.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        long expected = kRecords;
        for (DBGOBOTTOM(); !BOF(); DBSKIP(-1)) {
            ASSERT_EQ(FIELDGET(2).asNumber(), 2.0 * static_cast<double>(expected--));
        }
        long n = 0;
        for (DBGOTOP(); !EOF_(); DBSKIP()) ASSERT_EQ(FIELDGET(2).asNumber(), 2.0 * static_cast<double>(++n));
        EXPECT_EQ(n, kRecords);
        DBCLOSEAREA();
        ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("t")));
    }
    // Delete every other record and pack: the survivors move down over records already read.
    for (DBGOTOP(); !EOF_(); DBSKIP()) {
        // Values are 2i, so those divisible by 4 belong to even i; the survivors are the odd
        // records, and the n-th of them (from 0) holds 2(2n + 1) = 4n + 2.
        if (static_cast<long>(FIELDGET(2).asNumber()) % 4 == 0) DBDELETE();
    }
    ASSERT_TRUE(__DBPACK());
    // Half of the 5,000 records survive.
    EXPECT_EQ(RECCOUNT(), kRecords / 2);
    long n = 0;
    for (DBGOTOP(); !EOF_(); DBSKIP()) ASSERT_EQ(FIELDGET(2).asNumber(), 4.0 * static_cast<double>(n++) + 2);
    // After a zap, new records are read, not the old block.
    ASSERT_TRUE(__DBZAP());
    ASSERT_TRUE(DBAPPEND());
    FIELDPUT(2, Value::number(-7));
    DBCOMMIT();
    DBGOTOP();
    EXPECT_EQ(FIELDGET(2).asNumber(), -7);
    DBSKIP();
    // Only the one record appended after the zap is there.
    EXPECT_TRUE(EOF_());
}

}  // namespace
}  // namespace storage
