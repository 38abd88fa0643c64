// DBCOMBO, the record picker: fills an edit field by picking a record of another table from a
// drop-down list under the field. The table is opened a second time in a fresh work area and
// one column of it is shown in a borderless popup; the arrow keys and the mouse move through it
// (the field previews the highlighted record), typing searches, a click or Enter picks, and
// Escape or a click elsewhere cancels. The call returns when the popup has gone: on a pick the
// field shows the picked record's display value, its hidden code (cCode) holds the record's code
// and its change action has run once; on a cancel the field shows its old value and nothing else
// changed. Either way the picker's work area is closed and the caller's is current again, on the
// record it was on.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ui {
class TFont;
class TGet;
class TWindow;
}  // namespace ui

namespace lib {

// The picker's arguments, with their defaults.
struct DbComboArgs {
    std::string cTable;      // the table file to open (CLIENTI)
    std::string cIndex;      // the index file; its first order is used (".NTX" when no extension)
    std::string cScope;      // when given: only records whose key equals it, and every seek's prefix
    std::string cCondition;  // when given: only records for which this expression is true
    std::string cKey;        // when given: the list is ordered by this key expression
    std::optional<bool> lUnique;  // one record per key; default: the caller's current order's own
    std::string cDisplay;    // what the list shows and the field receives (cliente)
    std::string cCodeExpr;   // what goes into the field's cCode on a pick (codice); empty: nothing
    ui::TGet* oGet = nullptr;     // the field
    ui::TWindow* oBtn = nullptr;  // the button that opened the picker, disabled while it runs
    std::optional<int> nWidth;    // default: from the field's left edge to the button's right, less 5
    int nRows = 9;
    std::optional<bool> lRight;   // right-aligned column; default: when the display is a number
    bool lSearch = false;         // type-ahead search; else a jump by letter on the key (or on cLocate)
    std::string cLocate;          // without type-ahead: the expression letters and the field's text locate
    std::shared_ptr<ui::TFont> oFont;  // default: a font made from the system font
};

void DBCOMBO(const DbComboArgs& args);

}  // namespace lib
