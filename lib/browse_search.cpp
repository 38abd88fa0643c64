// Type-ahead and letter jumps in a grid over a table, and the blocking wait on a condition.
#include "lib/browse_search.h"

#include "platform/gui/win_constants.h"
#include "platform/gui/win_message.h"
#include "storage/area_selection.h"
#include "storage/commands.h"
#include "storage/engine_codes.h"
#include "storage/order_commands.h"
#include "storage/settings.h"
#include "storage/workareas.h"
#include "xbase/ascii_case.h"
#include "xbase/expr.h"

namespace lib {

namespace {

using xbase::Value;

// One state for every grid: the upper-cased text typed so far and the record it led to.
struct SearchState {
    std::string cText;
    long nRec = 0;  // where the last search left its grid
};

SearchState& state()
{
    // A function-local static, so all KEYSEARCH calls share it.
    static SearchState s;
    return s;
}


// Printable ASCII only, 32 to 126; control keys and codes above 126 are ignored.
bool printable(int nKey) { return nKey >= 32 && nKey <= 126; }

// Hidden deleted records are stepped over; a grid whose record changed shows it.
void settle(ui::TWBrowse& oBrw, long nRecBefore)
{
    // Steps once past a hidden deleted record; the grid is redrawn only if the record changed.
    if (storage::settings().hideDeleted && !storage::EOF_() && storage::DELETED()) storage::DBSKIP(1);
    if (storage::RECNO() != nRecBefore) oBrw.Stabilize();
}

std::string currentKey()
{
    const Value v = storage::DBORDERINFO(Value::number(storage::oi::kKeyValue));
    // The current order's key of the current record, upper-cased. A non-text key gives an empty
    // string, which no typed text matches.
    return v.isText() ? xbase::upperAscii(v.asText()) : std::string();
}

}  // namespace

std::string keySearchText() { return state().cText; }

void KEYSEARCH(ui::TWBrowse* oBrw, int nKey, std::string_view cPrefix)
{
    SearchState& s = state();
    if (!oBrw) {
        s.cText.clear();
        return;
    }
    const storage::AreaSelection area(oBrw->cAlias);
    // If the record moved since the last search, through other keys or another grid, the typed
    // text starts afresh.
    if (storage::RECNO() != s.nRec) s.cText.clear();
    if (!printable(nKey) && nKey != platform::VK_BACK) return;
    const long nRec = storage::RECNO();
    if (nKey == platform::VK_BACK) {
        if (!s.cText.empty()) s.cText.pop_back();
    } else {
        s.cText += xbase::upperAscii(static_cast<char>(nKey));
    }
    // Soft seek off: the text must match a key. On failure, the last letter is dropped and the
    // record restored. For example, "RO" found then "X" leaves "RO". A backspace that empties the
    // text seeks the prefix alone.
    if (!storage::DBSEEK(Value::text(std::string(cPrefix) + s.cText), Value::logical(false))) {
        if (!s.cText.empty()) s.cText.pop_back();
        storage::DBGOTO(Value::number(nRec));
    }
    settle(*oBrw, nRec);
    // Remembers where this search left the grid, so the next key extends the text.
    s.nRec = storage::RECNO();
}

void KEYSEEK(ui::TWBrowse& oBrw, int nKey, std::string_view cPrefix)
{
    if (!printable(nKey)) return;
    const storage::AreaSelection area(oBrw.cAlias);
    const std::string cText = std::string(cPrefix) + xbase::upperAscii(static_cast<char>(nKey));
    const long nRec = storage::RECNO();
    // When the current key and the next both start with the letter, the highlight moves down
    // instead of seeking. Repeated presses of one letter walk through its keys.
    if (!storage::EOF_() && currentKey().starts_with(cText)) {
        storage::DBSKIP(1);
        if (!storage::EOF_() && currentKey().starts_with(cText)) {
            // The next key starts with the letter too: the highlight moves down onto it.
            storage::DBSKIP(-1);
            oBrw.GoDown();
            return;
        }
    }
    bool lFound = storage::DBSEEK(Value::text(cText), Value::logical(false));
    // Retried lower-cased for orders whose keys keep lower case.
    if (!lFound) lFound = storage::DBSEEK(Value::text(xbase::lowerAscii(cText)), Value::logical(false));
    if (!lFound) {
        storage::DBGOTO(Value::number(nRec));
        return;
    }
    // The record found shows on the grid's first row.
    oBrw.oNav.nRowPos = 1;
    settle(oBrw, nRec);
}

void KEYLOCATE(ui::TWBrowse& oBrw, int nKey, std::string_view cExpr)
{
    if (!printable(nKey)) return;
    xbase::CompileResult r = xbase::compileExpr(cExpr);
    if (!r) {
        xbase::Error e = r.error;
        // A compile error is raised and the grid stays where it was.
        xbase::raise(e);
        return;
    }
    const storage::AreaSelection area(oBrw.cAlias);
    if (!storage::USED()) return;
    const std::string cLetter(1, xbase::upperAscii(static_cast<char>(nKey)));
    const long nRec = storage::RECNO();
    auto startsWith = [&] {
        const Value v = r.expr->eval(*storage::Workareas::instance().currentArea());
        return v.isText() && xbase::upperAscii(v.asText()).starts_with(cLetter);
    };
    auto searchOn = [&] {
        for (; !storage::EOF_(); storage::DBSKIP(1))
            if (startsWith()) return true;
        return false;
    };
    // Searches from the next record to the end, then from the top. The wrap-around covers the
    // current record too, so a lone match is found again. With no match, the old record is
    // restored.
    storage::DBSKIP(1);
    bool lFound = searchOn();
    if (!lFound) {
        storage::DBGOTOP();
        lFound = searchOn();
    }
    if (!lFound) storage::DBGOTO(Value::number(nRec));
    settle(oBrw, nRec);
}

void useKeySearch(ui::TWBrowse& oBrw, std::string cPrefix)
{
    // Clears the shared text when a grid gets type-ahead, so letters typed for another grid do not
    // carry over.
    KEYSEARCH(nullptr, 0);
    oBrw.bKeyChar = [cPrefix](int nKey, platform::LPARAM, ui::TWindow& self) -> ui::Reply {
        KEYSEARCH(static_cast<ui::TWBrowse*>(&self), nKey, cPrefix);
        return 0;
    };
}

void STOPUNTIL(const std::function<bool()>& bCondition)
{
    // The condition is tested first, so a true one returns at once. Otherwise each pass waits for
    // a message and refreshes before testing again.
    while (!bCondition()) {
        platform::WaitMessage();
        ui::SYSREFRESH();
    }
}

}  // namespace lib
