// The process-wide prompt and the console implementation.
#include "lib/user_prompt.h"

#include <iostream>

#include "platform/text_encoding.h"

namespace lib {

namespace {

std::shared_ptr<UserPrompt>& slot()
{
    // Built on first use; the default prompt answers OK to every question.
    static std::shared_ptr<UserPrompt> prompt = std::make_shared<ConsolePrompt>(std::cerr, true);
    return prompt;
}

}  // namespace

UserPrompt& userPrompt() { return *slot(); }

std::shared_ptr<UserPrompt> setUserPrompt(std::shared_ptr<UserPrompt> prompt)
{
    // The swap leaves the new prompt in the slot and hands back the one it replaced.
    if (!prompt) prompt = std::make_shared<ConsolePrompt>(std::cerr, true);
    std::swap(prompt, slot());
    return prompt;
}

void ConsolePrompt::line(const std::string& label, const std::string& text)
{
    // Label and text are converted from Windows-1252 to UTF-8, and each line is flushed at once.
    out_ << platform::utf8FromCp1252(label) << ": " << platform::utf8FromCp1252(text) << '\n';
    out_.flush();
}

void ConsolePrompt::info(const std::string& text, const std::string& title) { line(title, text); }

bool ConsolePrompt::okCancel(const std::string& text, const std::string& title)
{
    line(title, text + (answer_ ? " OK" : " Annulla"));
    return answer_;
}

void ConsolePrompt::openWait(const std::string& text, const std::string& /*title*/)
{
    // Only a changed text is written, so a retry loop that reopens the same box prints one line.
    if (text != wait_) line("Attesa", text);
    wait_ = text;
}

void ConsolePrompt::closeWait() { wait_.clear(); }

void ConsolePrompt::beep(int /*hertz*/, int /*ticks*/)
{
    out_ << '\a';
    out_.flush();
}

void SavedWaitBox::restore()
{
    // Closing first clears the remembered text, so the console writes the restored box again.
    userPrompt().closeWait();
    if (!text_.empty()) userPrompt().openWait(text_, "");
}

}  // namespace lib
