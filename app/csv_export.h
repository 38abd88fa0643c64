// A table written as CSV for scripts and spreadsheets: UTF-8, a header line with the field names,
// then one line per live record in record order. Fields are separated by commas and quoted when
// they hold a comma, a quote or a line break; texts lose their trailing blanks, numbers carry a
// full stop and their field's decimals, dates read yyyy-mm-dd (empty when blank), logicals T or F,
// memos their whole text.
#pragma once

#include <ostream>
#include <string>

namespace app {

// Writes the table (opened shared and read-only) to out. Raises the engine's errors.
void exportCsv(const std::string& table, std::ostream& out);

}  // namespace app
