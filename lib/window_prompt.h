// The library's way to the user when the program has windows: information boxes and questions
// are POPMSG boxes, the wait box is POPMSG's wait box, the beep is TONE.
#pragma once

#include <memory>
#include <string>

#include "lib/user_prompt.h"

namespace lib {

class WindowPrompt : public UserPrompt {
public:
    void info(const std::string& text, const std::string& title) override;
    bool okCancel(const std::string& text, const std::string& title) override;
    void openWait(const std::string& text, const std::string& title) override;
    void closeWait() override;
    std::string waitText() const override;
    void beep(int hertz, int ticks) override;
};

// Makes WindowPrompt the prompt of the process (the program calls it once at start-up); answers
// the prompt it replaces.
std::shared_ptr<UserPrompt> installWindowPrompt();

}  // namespace lib
