// Type-ahead and letter jumps typed with real keys into a grid over a real clients table ordered
// by name: the search text grows, backs off a letter nothing matches, shrinks with Backspace and
// starts again after the user moves; KEYSEEK and KEYLOCATE jump to the next name with a letter.
#include "lib/browse_search.h"

#include <gtest/gtest.h>

#include "storage/commands.h"
#include "storage/order_commands.h"
#include "tests/table_fixture.h"
#include "ui/dialog.h"
#include "ui/ui_test_support.h"
#include "xbase/blanks.h"

namespace lib {
namespace {

using namespace ui::testing;
using xbase::Value;

// In name order: BIANCHI SRL, BRAMBILLA, RIVA, ROMANA SERVIZI, ROSSI MARIO, VERDI.
const char* const kNames[] = {"ROSSI MARIO", "bianchi srl", "ROMANA SERVIZI", "VERDI", "RIVA", "BRAMBILLA"};

class BrowseSearch : public testing_support::TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        application();
        using namespace storage;
        const Value s = Value::array(
            {Value::array({Value::text("CODICE"), Value::text("C"), Value::number(10), Value::number(0)}),
             Value::array({Value::text("NOME"), Value::text("C"), Value::number(30), Value::number(0)})});
        ASSERT_TRUE(DBCREATE(Value::text("CLIENTI"), s));
        ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("CLIENTI"), Value::text("CLIENTI")));
        int n = 0;
        for (const char* name : kNames) {
            ASSERT_TRUE(DBAPPEND());
            FIELDPUT(1, Value::text(std::to_string(++n)));
            FIELDPUT(2, Value::text(name));
        }
        OrderCondition c;
        c.forText = "!DELETED()";
        ASSERT_TRUE(ORDCONDSET(c));
        ASSERT_TRUE(ORDCREATE(Value::text("CLIENTI2"), Value::text("CLIENTI2"), Value::text("UPPER(NOME)")));
        DBGOTOP();
    }

    // The list form with the grid over the table; the handler takes the grid's typed characters.
    void Run(std::function<void(ui::TWBrowse&, int nKey)> handler, std::function<void()> script)
    {
        ui::DialogArgs a;
        a.cResName = "GRIDDEMO";
        form.New(a);
        ui::BrowseArgs b;
        b.bLine = [](ui::TWBrowse&) { return xbase::Array{storage::FIELDGET(2)}; };
        b.aHeaders = {"NOME"};
        b.aColSizes = {200};
        b.cAlias = "CLIENTI";
        oBrw = ui::TWBrowse::ReDefine(101, form, std::move(b));
        if (handler)
            oBrw->bKeyChar = [handler](int nKey, platform::LPARAM, ui::TWindow& self) -> ui::Reply {
                handler(static_cast<ui::TWBrowse&>(self), nKey);
                return 0;
            };
        else useKeySearch(*oBrw);
        ui::DialogActivateArgs act;
        act.bInit = [this, script](ui::TWindow&) -> std::optional<bool> {
            later([this, script] {
                oBrw->Stabilize(true);
                EXPECT_TRUE(settle([this] { return platform::GetFocus() == oBrw->hWnd; }));
                script();
                form.End(platform::IDOK);
            });
            return std::nullopt;
        };
        form.Activate(act);
    }

    void Type(const char* keys)
    {
        QTest::keyClicks(inputOf(oBrw->hWnd), QString::fromLatin1(keys));
        ui::SYSREFRESH();
    }
    void Key(Qt::Key k)
    {
        QTest::keyClick(inputOf(oBrw->hWnd), k);
        ui::SYSREFRESH();
    }
    static std::string Current() { return xbase::trimRight(storage::FIELDGET(2).asText()); }

    ui::TDialog form;
    ui::TWBrowse* oBrw = nullptr;
};

TEST_F(BrowseSearch, TypedLettersFindTheNameAndALetterNothingMatchesIsTakenBack)
{
    struct Step {
        const char* keys;  // typed, or "\b" for Backspace, "v" for the Down arrow
        const char* text;  // the search text afterwards
        const char* name;  // the record afterwards
    };
    const std::vector<Step> steps = {
        {"r", "R", "RIVA"},
        {"o", "RO", "ROMANA SERVIZI"},
        {"x", "RO", "ROMANA SERVIZI"},  // no name starts with ROX
        {"s", "ROS", "ROSSI MARIO"},
        {"\b", "RO", "ROMANA SERVIZI"},
        {"v", "RO", "ROSSI MARIO"},  // moving with the arrow starts a new search...
        {"b", "B", "bianchi srl"},   // ...so B looks for names starting with B
        {"r", "BR", "BRAMBILLA"},
    };
    std::vector<std::string> seen;
    Run({}, [&] {
        for (const Step& s : steps) {
            if (std::string(s.keys) == "\b") Key(Qt::Key_Backspace);
            else if (std::string(s.keys) == "v") Key(Qt::Key_Down);
            else Type(s.keys);
            seen.push_back(keySearchText() + "|" + Current());
        }
    });
    ASSERT_EQ(seen.size(), steps.size());
    for (std::size_t n = 0; n < steps.size(); ++n)
        EXPECT_EQ(seen[n], std::string(steps[n].text) + "|" + steps[n].name) << "step " << n << " " << steps[n].keys;
}

TEST_F(BrowseSearch, TheGridShowsTheRecordFound)
{
    int nRowPos = 0;
    std::string shown;
    Run({}, [&] {
        Type("ve");
        nRowPos = oBrw->oNav.nRowPos;
        shown = Current();
    });
    EXPECT_EQ(shown, "VERDI");
    EXPECT_EQ(nRowPos, 6) << "the highlight is on the sixth name";
}

TEST_F(BrowseSearch, KeySeekJumpsToTheNextNameWithTheLetter)
{
    std::vector<std::string> seen;
    Run([](ui::TWBrowse& o, int nKey) { KEYSEEK(o, nKey); }, [&] {
        for (const char* k : {"b", "b", "b", "v", "z", "r"}) {
            Type(k);
            seen.push_back(Current());
        }
    });
    const std::vector<std::string> want = {"BRAMBILLA", "bianchi srl", "BRAMBILLA", "VERDI", "VERDI", "RIVA"};
    EXPECT_EQ(seen, want);
}

TEST_F(BrowseSearch, KeyLocateFindsTheNextRecordWhoseExpressionStartsWithTheLetter)
{
    std::vector<std::string> seen;
    Run([](ui::TWBrowse& o, int nKey) { KEYLOCATE(o, nKey, "NOME"); }, [&] {
        for (const char* k : {"r", "r", "r", "r", "z", "B"}) {
            Type(k);
            seen.push_back(Current());
        }
    });
    const std::vector<std::string> want = {"RIVA", "ROMANA SERVIZI", "ROSSI MARIO", "RIVA", "RIVA", "bianchi srl"};
    EXPECT_EQ(seen, want);
}

TEST(StopUntil, ReturnsOnceTheConditionHoldsWhileMessagesAreDispatched)
{
    application();
    bool lDone = false;
    int nTicks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++nTicks == 3) lDone = true;
    });
    timer.start(1);
    STOPUNTIL([&] { return lDone; });
    EXPECT_EQ(nTicks, 3);
}

}  // namespace
}  // namespace lib
