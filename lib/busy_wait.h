// Waiting for another copy of the program: an attempt is repeated silently for three seconds,
// then with the wait box on screen and without limit, until it succeeds. The user cannot cancel.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace lib {

inline constexpr std::chrono::seconds kSilentWait{3};
inline constexpr const char* kBusyText = "Il sistema è momentaneamente occupato...";

// Repeats attempt until it returns true. When it has not succeeded within the silent period,
// closes any wait box and shows text (with title) for the rest of the wait, and closes it at the
// end. Returns whether the box was shown. With dispatch, pending window messages are dispatched
// between attempts.
bool retryUntil(const std::function<bool()>& attempt, const std::string& text, const std::string& title = "",
                bool dispatch = false);
// The visible part alone: closes any wait box, shows text and repeats attempt until it succeeds,
// then closes the box.
void retryShowing(const std::function<bool()>& attempt, const std::string& text, const std::string& title,
                  bool dispatch);

}  // namespace lib
