// Item rules shared by the list box and the combo box.
#include "platform/gui/detail/control_list_items.h"

namespace platform {

// Returns the position after every item that sorts at or before the text, ignoring case, so equal
// items keep the order they were added in. Example: in [a, b, b, d], "B" goes at 3.
int sortedPosition(const QStringList& items, const QString& text) {
    int pos = 0;
    while (pos < items.size() && items[pos].compare(text, Qt::CaseInsensitive) <= 0) ++pos;
    return pos;
}

int findItem(const QStringList& items, int start, const QString& text, bool exact) {
    const int n = int(items.size());
    // The search starts after start, wraps around, and checks each item once; a start of -1 begins
    // at item 0. Example: with 3 items and start 1, it checks 2, 0, then 1. An empty list returns
    // -1.
    for (int step = 1; step <= n; ++step) {
        const int i = ((start < 0 ? -1 : start) + step) % n;
        const bool hit = exact ? items[i].compare(text, Qt::CaseInsensitive) == 0
                               : items[i].startsWith(text, Qt::CaseInsensitive);
        if (hit) return i;
    }
    return -1;
}

}  // namespace platform
