// The global hot-key table: an action per key code that every window runs before its own key
// handling. The program registers none of its own; tools and tests may.
#pragma once

#include <functional>
#include <optional>

#include "ui/action.h"

namespace ui {

class TWindow;

using HotKeyAction = std::function<Reply(TWindow& self)>;

// Answers the action set for the key (empty when none); with an action, sets it (an empty
// action removes the key).
HotKeyAction SETKEY(int nKey, std::optional<HotKeyAction> bAction = std::nullopt);

}  // namespace ui
