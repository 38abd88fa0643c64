// Order helpers and views on real index files: the list of open index files, key counts within
// a scope, emptying a table with its orders, duplicate checks, and a view that leaves the work
// area as it found it.
#include <gtest/gtest.h>

#include "lib/files.h"
#include "lib/orders.h"
#include "lib/private_folder.h"
#include "lib/table_open.h"
#include "lib/table_write.h"
#include "lib/views.h"
#include "platform/folders.h"
#include "storage/commands.h"
#include "storage/order_commands.h"
#include "tests/table_fixture.h"

namespace lib {
namespace {

using xbase::Value;

// Builds ARTICOLI with five records: codes from NEXTCODE and names in mixed case. It builds two
// index files that leave out deleted records, then opens the table again with both files and focus
// on order 1.
class OrdersAndViews : public testing_support::TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        auto field = [](const char* name, int len) {
            return Value::array({Value::text(name), Value::text("C"), Value::number(len), Value::number(0)});
        };
        // The whole build runs under protect, and protect must report no error. The table is
        // filled and closed, then opened again to build its orders.
        ASSERT_FALSE(xbase::protect([&] {
            DBGEN("ARTICOLI", Value::array({field("CODICE", 10), field("CODART", 20)}), Value());
            DBOPEN(true, Value(), "ARTICOLI", Value(), true, false);
            for (const char* code : {"vite", "Dado", "bullone", "RONDELLA", "chiodo"}) {
                DBAPP();
                storage::FIELDPUT(1, Value::text(NEXTCODE()));
                storage::FIELDPUT(2, Value::text(code));
                storage::DBCOMMIT();
                storage::DBUNLOCK();
            }
            storage::DBCLOSEAREA();
            DBOPEN(false, Value(), "ARTICOLI", Value(), false, false);
            setBuildCondition("!DELETED()");
            // File "A" holds order 1 on the upper-cased name and file "b" order 2 on the code; the
            // file names differ in case and in extension from the names used later.
            ORDBUILD("A", "", "UPPER( FIELD -> codart )", {}, false);
            setBuildCondition("!DELETED()");
            ORDBUILD("b", "", "FIELD -> codice", {}, false);
            storage::DBCLOSEAREA();
        }));
        DBOPEN(true, Value(), "ARTICOLI", Value(), true, false);
        // One name is given without an extension and one with it; both must open the files that
        // were built.
        ORDLIST(std::vector<std::string>{"A", "B.NTX"});
        storage::ORDSETFOCUS(Value::number(1));
        createPrivateFolder();
    }
    void TearDown() override
    {
        TableFixture::TearDown();
        removePrivateFolder();
    }
    // Walks the current order from top to bottom and keeps each name up to its first blank, which
    // removes the field's padding.
    std::vector<std::string> visible()
    {
        std::vector<std::string> codes;
        for (storage::DBGOTOP(); !storage::EOF_(); storage::DBSKIP(1)) {
            std::string c = storage::FIELDGET(2).asText();
            codes.push_back(c.substr(0, c.find(' ')));
        }
        return codes;
    }
};

TEST_F(OrdersAndViews, OrderListNamesTheOpenIndexFilesAndLeavesOneOut)
{
    EXPECT_EQ(ORDLIST(), (std::vector<std::string>{FULLNAME("A.NTX"), FULLNAME("B.NTX")}));
    // Leaving a file out matches by full path and ignores case, so "a" and ".\b.ntx" each remove
    // one of the two files.
    EXPECT_EQ(ORDLIST("a"), (std::vector<std::string>{FULLNAME("B.NTX")}));
    EXPECT_EQ(ORDLIST(".\\b.ntx"), (std::vector<std::string>{FULLNAME("A.NTX")}));
    EXPECT_EQ(ORDBAGNAME(2), FULLNAME("B.NTX"));
    EXPECT_EQ(ORDBAGNAME(3), "");
    // The stored key shows that the "FIELD -> " prefix was removed.
    EXPECT_EQ(storage::ORDKEY(Value::number(1)), "UPPER( codart )");
    EXPECT_EQ(storage::ORDNAME(Value::number(2)), "B");
    // Order 1 sorts on upper-cased names, so "Dado" falls between "chiodo" and "RONDELLA".
    EXPECT_EQ(visible(), (std::vector<std::string>{"bullone", "chiodo", "Dado", "RONDELLA", "vite"}));
}

TEST_F(OrdersAndViews, CountsDuplicatesAndZapKeepTheOrderAndScope)
{
    storage::ORDSETFOCUS(Value::number(2));
    // The bounds are 10-character codes like the CODICE field, so the scope takes codes 2 through
    // 4: three keys within order B.
    storage::ORDSCOPE(0, Value::text("         2"));
    storage::ORDSCOPE(1, Value::text("         4"));
    EXPECT_EQ(TOTREC(false), 3);
    storage::DBGOTOP();
    const long at = storage::RECNO();
    struct Case {
        Value key;
        Value order;
        bool found;
    } cases[] = {
        {Value::text("dado"), Value::number(1), true},
        {Value::text("RONDELLA"), Value::number(1), true},
        {Value::text("martello"), Value::number(1), false},
        {Value::text("         5"), Value::number(2), true},  // outside the scope, found all the same
    };
    // Each failure names its key.
    for (const Case& c : cases) EXPECT_EQ(ISDUP(c.key, c.order), c.found) << c.key.asText();
    // ISDUP must leave the record, the focus and the scope as it found them.
    EXPECT_EQ(storage::RECNO(), at);
    EXPECT_EQ(storage::ORDNAME(), "B");
    EXPECT_EQ(storage::ORDSCOPE(0).asText(), "         2");
    // The scope is cleared first, so the count after the delete covers the whole of order 1.
    storage::ORDSCOPE(0, Value(), true);
    storage::ORDSCOPE(1, Value(), true);
    storage::DBGOTO(Value::number(5));
    DBDEL();
    // Order A was built with !DELETED(), so deleting record 5 drops its key and 4 of the 5 remain.
    EXPECT_EQ(TOTREC(), 4);
    storage::ORDSCOPE(1, Value::text("         3"));
    storage::DBCLOSEAREA();
    // The table is opened again, with file names without extension and focus given by name, to
    // check that _DBZAP keeps a focus set by name and a scope with only a bottom bound.
    DBOPEN(true, Value(), "ARTICOLI", Value(), false, false);
    ORDLIST(std::vector<std::string>{"A", "B"});
    storage::ORDSETFOCUS(Value::text("B"));
    storage::ORDSCOPE(1, Value::text("         3"));
    _DBZAP();
    EXPECT_EQ(storage::RECCOUNT(), 0);
    EXPECT_EQ(storage::ORDNAME(), "B");
    EXPECT_EQ(storage::ORDSCOPE(1).asText(), "         3");
    EXPECT_EQ(ORDLIST().size(), 2u);
    EXPECT_TRUE(storage::EOF_());
}

TEST_F(OrdersAndViews, AViewShowsItsRecordsAndGoesWithoutATrace)
{
    // Focus is on B, so clearing the view must return to B.
    storage::ORDSETFOCUS(Value::number(2));
    const std::string viewFile = viewFileName(storage::SELECT());
    // Takes names that start with r, R or v; among the five records these are RONDELLA and vite.
    auto startsWithConsonantR = [] {
        std::string c = storage::FIELDGET(2).asText();
        return Value::logical(c[0] == 'r' || c[0] == 'R' || c[0] == 'v');
    };
    // With quiet set to false, the view shows its wait message, which messages() records below.
    DBSETVIEW(startsWithConsonantR, "", {.keyText = "UPPER( codart )", .quiet = false});
    EXPECT_TRUE(platform::exists(viewFile));
    EXPECT_TRUE(storage::ORDNAME().starts_with("\x7FVIEW"));
    EXPECT_EQ(visible(), (std::vector<std::string>{"RONDELLA", "vite"}));
    EXPECT_EQ(messages(), "Attesa: Elaborazione in corso...\n");
    // The view's own index file is added to the two open ones, making three.
    EXPECT_EQ(ORDLIST().size(), 3u);
    // A second view replaces the first and still goes back to the order before both.
    DBSETVIEW([] { return Value::logical(true); }, "", {});
    EXPECT_EQ(visible().size(), 5u);
    // Clearing the view deletes its file and restores focus B and the two files; B then lists the
    // records in code order, which here is the order they were appended in.
    DBCLEARVIEW();
    EXPECT_FALSE(platform::exists(viewFile));
    EXPECT_EQ(storage::ORDNAME(), "B");
    EXPECT_EQ(ORDLIST(), (std::vector<std::string>{FULLNAME("A.NTX"), FULLNAME("B.NTX")}));
    EXPECT_EQ(visible(), (std::vector<std::string>{"vite", "Dado", "bullone", "RONDELLA", "chiodo"}));
    DBSETVIEW([] { return Value::logical(true); }, "", {});
    // CLOSEALL also deletes the file of a view that is still set.
    CLOSEALL();
    EXPECT_FALSE(platform::exists(viewFile));
}

}  // namespace
}  // namespace lib
