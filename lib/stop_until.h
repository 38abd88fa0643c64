// Waiting on the window messages until something has happened: how a modeless popup (the record
// picker's list, the print preview) is made to behave as a blocking call.
#pragma once

#include <functional>

namespace lib {

// Returns when the condition holds; until then waits for the next window message and
// dispatches every pending one, then tests again.
void STOPUNTIL(const std::function<bool()>& bCondition);

}  // namespace lib
