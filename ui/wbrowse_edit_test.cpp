// In-place editing of a grid's cell: a double click opens a borderless field laid over the
// active cell, Enter gives the edited value back and the caller writes it into the list, which
// the grid then shows; Escape gives nothing back and leaves the list as it was. A picture's
// commas are dropped while editing.
#include <gtest/gtest.h>

#include "platform/gui/win_message.h"
#include "ui/browse_cells.h"
#include "ui/controls_demo_test_support.h"
#include "ui/wbrowse.h"
#include "xbase/blanks.h"
#include "xbase/picture.h"

namespace ui {
namespace {

using namespace platform;
using namespace ui::testing;
using namespace ui::controls_testing;
using xbase::Value;

struct Row {
    std::string cName;
    Value nAmount;
};

TEST(GridEditing, EnterWritesTheEditedCellBackAndEscapeLeavesItAsItWas) {
    DemoForm f(true);
    std::vector<Row> aList = {{"Rossi     ", Value::number(12.5, 9, 2)},
                              {"Bianchi   ", Value::number(7, 9, 2)},
                              {"Verdi     ", Value::number(100, 9, 2)}};
    xbase::Array aRows(aList.size(), Value::text(""));
    TWBrowse* oBrw = nullptr;
    // Where the field stood while it was open, and what the grid's cell is on screen.
    RECT fieldAt{}, cellAt{};
    std::string cPicture;
    BrowseArgs b;
    b.bLine = [&](TWBrowse& self) {
        const Row& r = aList[std::size_t(self.nAt() - 1)];
        return xbase::Array{Value::text(r.cName), Value::text(xbase::trimBlanks(xbase::TRANSFORM(r.nAmount, "")))};
    };
    b.aHeaders = {"NOME", "IMPORTO"};
    b.aColSizes = {120, 90};
    b.bLDblClick = [&](int, int, WPARAM, TWindow&) -> Reply {
        Row& r = aList[std::size_t(oBrw->nAt() - 1)];
        const bool lName = oBrw->oNav.nColAct == 1;
        if (auto v = oBrw->EditColumn(lName ? std::nullopt : std::optional(r.nAmount), cPicture)) {
            if (lName) r.cName = v->asText();
            else r.nAmount = *v;
            oBrw->DrawSelect();
        }
        return 0;
    };
    oBrw = f.BindGrid(std::move(b));
    oBrw->oNav.lCellStyle = true;
    oBrw->SetArray(aRows);
    f.Run([&] {
        const int L = oBrw->oNav.oGeom.nLineHeight();
        struct Step {
            const char* cWhat;
            int nRow, nCol;
            const char* cPicture;
            const char* cTyped;
            Qt::Key endKey;
            const char* cName;  // the name and the amount of that row afterwards
            double nAmount;
        };
        const Step aSteps[] = {
            {"a name edited", 2, 1, "", "Ferrari", Qt::Key_Return, "Ferrari", 7},
            {"a name edit abandoned", 3, 1, "", "Neri", Qt::Key_Escape, "Verdi", 100},
            {"an amount edited through a picture with commas", 1, 2, "999,999.99", "34.5", Qt::Key_Return,
             "Rossi", 34.5},
        };
        for (const Step& s : aSteps) {
            SCOPED_TRACE(s.cWhat);
            cPicture = s.cPicture;
            const int x = s.nCol == 1 ? 20 : 140;
            const int y = s.nRow * L + L / 2;
            QTest::mouseClick(mouseOf(oBrw->hWnd), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
            SYSREFRESH();
            ASSERT_EQ(oBrw->nAt(), s.nRow);
            ASSERT_EQ(oBrw->oNav.nColAct, s.nCol);
            later([&] {
                ASSERT_TRUE(settle([] { return GetClassName(GetFocus()) == "EDIT"; }));
                HWND hField = GetFocus();
                GetWindowRect(hField, &fieldAt);
                const RECT cell = ABRWPOSRECT(oBrw->oNav.oGeom, oBrw->oNav.nRowPos, oBrw->oNav.nColAct);
                POINT p{cell.left, cell.top};
                ClientToScreen(oBrw->hWnd, &p);
                cellAt = {p.x, p.y, p.x + cell.right - cell.left, p.y + cell.bottom - cell.top};
                // While editing, the picture shows without its commas.
                if (*s.cPicture) {
                    EXPECT_EQ(GetWindowText(hField).find(','), std::string::npos);
                }
                QTest::keyClicks(inputOf(hField), QString::fromLatin1(s.cTyped));
                QTest::keyClick(inputOf(hField), s.endKey);
            });
            QTest::mouseDClick(mouseOf(oBrw->hWnd), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
            SYSREFRESH();
            EXPECT_EQ(fieldAt.left, cellAt.left);
            EXPECT_EQ(fieldAt.top, cellAt.top);
            EXPECT_EQ(fieldAt.right - fieldAt.left, cellAt.right - cellAt.left);
            const Row& r = aList[std::size_t(s.nRow - 1)];
            EXPECT_EQ(xbase::trimRight(r.cName), s.cName);
            EXPECT_DOUBLE_EQ(r.nAmount.asNumber(), s.nAmount);
            // The grid reads and shows what was written back.
            const xbase::Array shown = oBrw->bLine(*oBrw);
            EXPECT_EQ(xbase::trimRight(shown[0].asText()), s.cName);
        }
    });
}

}  // namespace
}  // namespace ui
