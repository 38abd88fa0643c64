// CSV export of a table.
#include "app/csv_export.h"

#include "lib/table_open.h"
#include "platform/text_encoding.h"
#include "storage/commands.h"
#include "xbase/date.h"
#include "xbase/number_text.h"

namespace app {

using xbase::Value;

namespace {

std::string quoted(const std::string& text)
{
    // Texts without a comma, quote, CR or LF go out as they are; any other text is enclosed in
    // quotes.
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        // Each quote is doubled inside the quotes: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string cell(const Value& v, int decimals)
{
    switch (v.type()) {
    case xbase::Type::Text: {
        std::string t = v.asText();
        // For a text made only of blanks, find_last_not_of returns npos, and npos + 1 wraps to 0,
        // so the whole text is erased.
        t.erase(t.find_last_not_of(' ') + 1);
        // The text is trimmed first and then converted from CP1252 to UTF-8.
        return platform::utf8FromCp1252(t);
    }
    case xbase::Type::Number: return xbase::fixedText(v.asNumber(), decimals);
    case xbase::Type::Date: {
        if (v.asDate() == xbase::kEmptyDate) return {};
        const std::string s = xbase::DTOS(v.asDate());
        // DTOS gives yyyymmdd, so 20190101 becomes 2019-01-01.
        return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2);
    }
    case xbase::Type::Logical: return v.asLogical() ? "T" : "F";
    // Any other type gives an empty cell.
    default: return {};
    }
}

}  // namespace

void exportCsv(const std::string& table, std::ostream& out)
{
    lib::DBOPEN(true, Value(), table, Value(), true, true);
    // Field positions run from 1 to FCOUNT inclusive.
    const int fields = storage::FCOUNT();
    for (int i = 1; i <= fields; ++i) out << (i > 1 ? "," : "") << quoted(storage::FIELDNAME(i));
    out << '\n';
    for (storage::DBGOTOP(); !storage::EOF_(); storage::DBSKIP(1)) {
        for (int i = 1; i <= fields; ++i) {
            out << (i > 1 ? "," : "") << quoted(cell(storage::FIELDGET(i), storage::FIELDDEC(i)));
        }
        out << '\n';
    }
    storage::DBCLOSEAREA();
}

}  // namespace app
