// Finding a record by typing in a browse over a table: type-ahead on the current order
// (KEYSEARCH), a jump to the next key starting with a letter (KEYSEEK) or to the next record whose
// expression starts with it (KEYLOCATE). A grid takes one of them as its character handler
// (useKeySearch). And STOPUNTIL, which makes a modeless window behave as a blocking call.
//
// The type-ahead text is one for the whole program, as the user types in one grid at a time; it
// starts again whenever the grid's record is no longer the one the last search left (the user
// moved with the arrows, the mouse, a page key) and whenever a grid is made (KEYSEARCH with no
// grid). One thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ui/wbrowse.h"

namespace lib {

// Backspace removes the last typed character, a printable key (32 to 126) adds its upper-case
// form; the grid's table is sought for the prefix and the text (exact match). When nothing is
// found the character is taken back and the record stays. With no grid: the text is emptied.
void KEYSEARCH(ui::TWBrowse* oBrw, int nKey, std::string_view cPrefix = {});
// The text typed so far.
std::string keySearchText();

// The next record whose key starts with the letter (after the prefix): the following one when
// it does too (the highlight moves down a row), otherwise the first such key, sought in upper
// and then lower case; nothing found leaves the record.
void KEYSEEK(ui::TWBrowse& oBrw, int nKey, std::string_view cPrefix = {});

// The next record, going on from the top, whose expression (upper case) starts with the letter.
void KEYLOCATE(ui::TWBrowse& oBrw, int nKey, std::string_view cExpr);

// Makes KEYSEARCH the grid's character handler and starts the type-ahead afresh.
void useKeySearch(ui::TWBrowse& oBrw, std::string cPrefix = {});

// Waits for window messages and dispatches them until the condition holds.
void STOPUNTIL(const std::function<bool()>& bCondition);

}  // namespace lib
