// The user prompt over the program's message boxes and wait box.
#include "lib/window_prompt.h"

#include "lib/popmsg.h"

namespace lib {

void WindowPrompt::info(const std::string& text, const std::string& title) { POPMSG(text, kPopInfo, title); }

bool WindowPrompt::okCancel(const std::string& text, const std::string& title)
{
    // Any nonzero answer from the OK/Cancel box counts as OK.
    return POPMSG(text, kPopOkCancel, title) != 0;
}

void WindowPrompt::openWait(const std::string& text, const std::string& title)
{
    // The wait box is opened with the given title and with lUpdate set.
    WaitArgs a;
    a.cTitle = title;
    a.lUpdate = true;
    POPMSG(text, a);
}

void WindowPrompt::closeWait() { POPMSG(); }

// Empty when there is no current wait box text; DBSETVIEW reads a non-empty answer as a wait box
// already shown and then opens none of its own.
std::string WindowPrompt::waitText() const { return CURMSG().value_or(""); }

void WindowPrompt::beep(int hertz, int ticks) { TONE(hertz, ticks); }

// Answers the prompt that setUserPrompt replaced, so a caller can put it back.
std::shared_ptr<UserPrompt> installWindowPrompt() { return setUserPrompt(std::make_shared<WindowPrompt>()); }

}  // namespace lib
