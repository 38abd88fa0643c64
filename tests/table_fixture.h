// A fresh working folder with the program's engine settings, the error handler of the jobs
// without windows, and the library's messages captured as text, for tests that open tables.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "lib/engine_settings.h"
#include "lib/net_error.h"
#include "lib/user_prompt.h"
#include "storage/commands.h"
#include "tests/scratch_folder.h"
#include "xbase/error.h"

namespace testing_support {

class TableFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedSettings_ = storage::settings();
        lib::applyProgramSettings();
        previousPrompt_ = lib::setUserPrompt(std::make_shared<lib::ConsolePrompt>(messages_, answer_));
    }
    void TearDown() override
    {
        xbase::protect([] { storage::DBCLOSEALL(); });
        lib::setUserPrompt(previousPrompt_);
        storage::settings() = savedSettings_;
    }
    // Everything the library told the user so far.
    std::string messages() const { return messages_.str(); }
    // The answer the prompt gives to OK / Cancel questions of tests that set it before SetUp.
    bool answer_ = true;
    ScratchFolder folder_{"tables"};
    xbase::ScopedErrorHandler handler_{lib::jobErrorHandler};

private:
    storage::Settings savedSettings_;
    std::ostringstream messages_;
    std::shared_ptr<lib::UserPrompt> previousPrompt_;
};

}  // namespace testing_support
