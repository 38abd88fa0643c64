// Test support for the browse grid: a navigator of ten rows with a screen that carries out its
// drawing steps the way the window does (rows drawn, rows shifted by one line, everything
// repainted), so that a test compares what the grid would show after any sequence of moves
// with the rows it must show, and counts the rows read. The row reader of these tests gives
// one text per row.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/browse_navigator.h"

namespace ui::browse_testing {

struct ScreenRow {
    std::string cText;  // "?" for a row uncovered by a scroll and not drawn since
    bool lSelected = false;
    friend bool operator==(const ScreenRow&, const ScreenRow&) = default;
};

inline std::string RowText(const BrowseRow& r) { return r.aValues.empty() ? std::string() : r.aValues[0].asText(); }

// The steps of an answer in short: "3-R3" row 3 drawn unselected, "4*R4" selected, "4#R4"
// only its active cell, "^" and "v" one-line scrolls, "all" a repaint.
inline std::string Describe(const BrowseUpdate& u)
{
    std::string s;
    for (const BrowsePaint& p : u.aPaint) {
        if (!s.empty()) s += ' ';
        switch (p.eKind) {
        case BrowsePaint::Kind::Row:
            s += std::to_string(p.nRow) + (p.lSelected ? (p.lCellOnly ? "#" : "*") : "-") + RowText(p.oRow);
            break;
        case BrowsePaint::Kind::ScrollUp: s += '^'; break;
        case BrowsePaint::Kind::ScrollDown: s += 'v'; break;
        case BrowsePaint::Kind::All: s += "all"; break;
        }
    }
    return s;
}

class Screen {
public:
    // nRowPos: the navigator's selected row after the move, which a repaint draws selected.
    void Apply(const BrowseUpdate& u, int nRows, int nRowPos)
    {
        aRows.resize(static_cast<std::size_t>(nRows));
        for (const BrowsePaint& p : u.aPaint) {
            switch (p.eKind) {
            case BrowsePaint::Kind::Row: {
                ASSERT_GE(p.nRow, 1);
                ASSERT_LE(p.nRow, nRows);
                aRows[static_cast<std::size_t>(p.nRow - 1)] = {RowText(p.oRow), p.lSelected};
                break;
            }
            case BrowsePaint::Kind::ScrollUp:
                aRows.erase(aRows.begin());
                aRows.push_back({"?", false});
                break;
            case BrowsePaint::Kind::ScrollDown:
                aRows.pop_back();
                aRows.insert(aRows.begin(), {"?", false});
                break;
            case BrowsePaint::Kind::All:
                ASSERT_LE(static_cast<int>(p.aRows.size()), nRows);
                aRows.assign(static_cast<std::size_t>(nRows), {});
                for (std::size_t i = 0; i < p.aRows.size(); ++i)
                    aRows[i] = {RowText(p.aRows[i]), static_cast<int>(i) + 1 == nRowPos};
                break;
            }
        }
    }
    std::vector<ScreenRow> aRows;
};

// A navigator of 10 visible rows under a header, with a screen and a count of rows read.
class GridHarness {
public:
    static constexpr int kRows = 10;

    // rowText reads the source's current row.
    void Start(BrowseSource* oSource, std::function<std::string()> rowText)
    {
        nav.oGeom.nTextHeight = 15;
        nav.oGeom.aHeaders = {"NOME"};
        nav.oGeom.aColSizes = {200};
        nav.oGeom.nWidth = 300;
        nav.oGeom.nClientHeight = 17 + 16 * kRows;
        nav.bLine = [this, rowText = std::move(rowText)] {
            ++nReads;
            return xbase::Array{xbase::Value::text(rowText())};
        };
        nav.SetSource(oSource);
        nav.Default();
        Do(nav.Stabilize());
    }
    // Carries out the answer on the screen; answers the rows read since the previous one.
    long Do(const BrowseUpdate& u)
    {
        screen.Apply(u, nav.nRowCount(), nav.nRowPos);
        const long n = nReads - nCounted_;
        nCounted_ = nReads;
        return n;
    }
    // What the screen must show: the rows from the top visible one, named by nameOf(logical
    // position), the selected one marked, blanks below the last row.
    std::vector<ScreenRow> Expected(const std::function<std::string(long)>& nameOf) const
    {
        std::vector<ScreenRow> aRows(static_cast<std::size_t>(nav.nRowCount()));
        const long nTop = nav.nVPos() - nav.nRowPos + 1;
        for (int r = 1; r <= nav.nRowCount(); ++r) {
            const long nPos = nTop + r - 1;
            if (nPos <= nav.nVMax()) aRows[static_cast<std::size_t>(r - 1)] = {nameOf(nPos), r == nav.nRowPos};
        }
        return aRows;
    }

    BrowseNavigator nav;
    Screen screen;
    long nReads = 0;

private:
    long nCounted_ = 0;
};

}  // namespace ui::browse_testing
