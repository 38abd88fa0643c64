// Item rules shared by the list box and the combo box: where a sorted list takes a new item,
// and the case-blind search for an item by its whole text or its beginning.
#pragma once

#include <QStringList>

namespace platform {

// Position at which text keeps the list in case-blind order (after equal items).
int sortedPosition(const QStringList& items, const QString& text);

// First item after start (-1: from the top), wrapping around, whose text equals (exact) or
// begins with text, compared without case; -1 when none.
int findItem(const QStringList& items, int start, const QString& text, bool exact);

}  // namespace platform
