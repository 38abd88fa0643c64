// The shared type-ahead text and the search step on the grid's work area.
#include "lib/key_search.h"

#include "storage/area_selection.h"
#include "storage/commands.h"
#include "storage/settings.h"
#include "ui/wbrowse.h"
#include "xbase/ascii_case.h"

namespace lib {

using xbase::Value;

namespace {

constexpr int kBackspace = 8;

struct SearchState {
    std::string cText;
    long nLastRecord = 0;  // where the last search left its grid
};

// A function-local static, so one text and one record are shared by every grid of the process.
SearchState& state() {
    static SearchState s;
    return s;
}

}  // namespace

void KEYSEARCH() { state().cText.clear(); }

const std::string& KEYSEARCHTEXT() { return state().cText; }

bool KEYSEARCH(int nKey, ui::TWBrowse& oBrw, const std::string& cPrefix) {
    // Other keys return before the state is touched, so the typed text survives them.
    if (nKey != kBackspace && (nKey < 32 || nKey > 126)) return false;
    SearchState& s = state();
    bool lMoved = false;
    {
        const storage::AreaSelection area(oBrw.cAlias);
        const long nRecord = storage::RECNO();
        // The grid was moved some other way since the last search, so the typing starts over.
        if (nRecord != s.nLastRecord) s.cText.clear();
        if (nKey == kBackspace) {
            if (!s.cText.empty()) s.cText.pop_back();
        } else {
            s.cText += xbase::upperAscii(static_cast<char>(nKey));
        }
        // On no match, the last letter is dropped and the grid returns to its record. A failed
        // Backspace search therefore drops one more letter.
        if (!storage::DBSEEK(Value::text(cPrefix + s.cText), Value::logical(false))) {
            if (!s.cText.empty()) s.cText.pop_back();
            storage::DBGOTO(Value::number(nRecord));
        }
        if (storage::settings().hideDeleted && storage::DELETED()) storage::DBSKIP(1);
        lMoved = storage::RECNO() != nRecord;
        s.nLastRecord = storage::RECNO();
    }
    // Redrawn only when the record changed, after the area selection's scope has ended.
    if (lMoved) oBrw.Stabilize();
    return true;
}

}  // namespace lib
