// Views: a temporary index of the current work area, in the private temporary folder, that shows
// only the records meeting a condition (the search results of a list). One view per work area;
// removing it brings back the order that was current before.
#pragma once

#include <optional>
#include <string>

#include "storage/workarea.h"

namespace lib {

inline constexpr const char* kViewWait = "Elaborazione in corso...";

struct ViewOptions {
    std::string keyText;         // empty: the current order's key, or RECNO() in natural order
    std::optional<bool> quiet;   // no wait box; by default when a wait box is already shown
    bool unique = false;
    bool subset = false;         // only the records of the current order within its scope
    bool keepOrder = false;      // do not record the current order as the one to go back to
};

// Builds the view of the current work area from the records for which condition holds (the
// caller adds "!Deleted()" to it) and makes it the current order, at the top.
void DBSETVIEW(const storage::Block& condition, const std::string& conditionText, const ViewOptions& options);
// Removes the view of the current work area and its file; without keepOrder the order current
// before the view comes back, with it the order current now (none when that was the view).
void DBCLEARVIEW(bool keepOrder = false);

}  // namespace lib
