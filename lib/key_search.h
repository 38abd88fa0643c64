// Type-ahead search in a browse grid over a table: the letters typed so far, upper-cased, are
// sought in the grid's current order, each letter narrowing the search; a letter that finds
// nothing is dropped and the grid stays where it was. The text typed so far is shared by every
// grid of the process and starts again when the grid has been moved otherwise (its record is
// not the one the last search left) or a new grid calls KEYSEARCH() to clear it.
#pragma once

#include <string>

namespace ui {
class TWBrowse;
}

namespace lib {

// Clears the text typed so far.
void KEYSEARCH();
// Takes the grid's key: a printable character (32 to 126) is added to the text, Backspace (8)
// takes the last one away, and the grid moves to the first record whose key starts with the
// prefix and the text. Answers false for any other key, which is left to the grid.
bool KEYSEARCH(int nKey, ui::TWBrowse& oBrw, const std::string& cPrefix = "");
// The text typed so far, upper-cased.
const std::string& KEYSEARCHTEXT();

}  // namespace lib
