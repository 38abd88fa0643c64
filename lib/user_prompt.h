// How the library reaches the user without knowing about windows: the information box, the OK /
// Cancel question, the wait box (one at a time; its text is what CURMSG reads) and the beep. The
// message-box code installs its own implementation; until then, and in the command-line tool,
// ConsolePrompt writes to a stream.
#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace lib {

class UserPrompt {
public:
    virtual ~UserPrompt() = default;
    // An information box; returns when the user has read it.
    virtual void info(const std::string& text, const std::string& title) = 0;
    // An OK / Cancel question; true for OK.
    virtual bool okCancel(const std::string& text, const std::string& title) = 0;
    // Shows the wait box with a text (replacing one already shown) and disables the active window
    // while it stands; closing an absent box does nothing.
    virtual void openWait(const std::string& text, const std::string& title) = 0;
    virtual void closeWait() = 0;
    // The text of the wait box on screen, empty when there is none.
    virtual std::string waitText() const = 0;
    virtual void beep(int hertz, int ticks) = 0;
};

// The prompt in use; a ConsolePrompt on standard error until another is installed.
UserPrompt& userPrompt();
// Installs a prompt (nullptr puts the console one back) and returns the previous one.
std::shared_ptr<UserPrompt> setUserPrompt(std::shared_ptr<UserPrompt> prompt);

// Writes every message as one UTF-8 line to a stream: "Attenzione: File non accessibile.",
// "Attesa: Il sistema è momentaneamente occupato..." (once per box, not per retry), and answers
// every question with the answer it was built with.
class ConsolePrompt : public UserPrompt {
public:
    ConsolePrompt(std::ostream& out, bool answer) : out_(out), answer_(answer) {}
    void info(const std::string& text, const std::string& title) override;
    bool okCancel(const std::string& text, const std::string& title) override;
    void openWait(const std::string& text, const std::string& title) override;
    void closeWait() override;
    std::string waitText() const override { return wait_; }
    void beep(int hertz, int ticks) override;

private:
    void line(const std::string& label, const std::string& text);
    std::ostream& out_;
    bool answer_;
    std::string wait_;
};

// Keeps the wait box a helper found on screen and shows it again when the helper's own wait is
// over, so that a long job's box survives a lock wait inside it.
class SavedWaitBox {
public:
    SavedWaitBox() : text_(userPrompt().waitText()) {}
    // Closes whatever box is shown and, when there was one at the start, shows it again.
    void restore();

private:
    std::string text_;
};

}  // namespace lib
