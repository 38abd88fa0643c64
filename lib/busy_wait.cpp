// The silent-then-visible retry loop.
#include "lib/busy_wait.h"

#include <thread>

#include "lib/user_prompt.h"
#include "platform/dispatch.h"

namespace lib {

namespace {

// Between two attempts the process sleeps this long: a lock or an open refused by another copy
// costs nothing to ask again, but spinning would take the processor from the copy that holds it.
constexpr std::chrono::milliseconds kRetryPause{1};

bool attemptOnce(const std::function<bool()>& attempt, bool dispatch)
{
    if (attempt()) return true;
    if (dispatch) platform::dispatchPendingMessages();
    std::this_thread::sleep_for(kRetryPause);
    return false;
}

}  // namespace

bool retryUntil(const std::function<bool()>& attempt, const std::string& text, const std::string& title,
                bool dispatch)
{
    const auto deadline = std::chrono::steady_clock::now() + kSilentWait;
    while (std::chrono::steady_clock::now() < deadline) {
        if (attemptOnce(attempt, dispatch)) return false;
    }
    retryShowing(attempt, text, title, dispatch);
    return true;
}

void retryShowing(const std::function<bool()>& attempt, const std::string& text, const std::string& title,
                  bool dispatch)
{
    userPrompt().closeWait();
    userPrompt().openWait(text, title);
    while (!attemptOnce(attempt, dispatch)) {
    }
    userPrompt().closeWait();
}

}  // namespace lib
