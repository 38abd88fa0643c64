// A working folder for the backup and restore jobs: a folder FUORI beside nothing else for the
// archives, a file dialog that answers with a chosen name and keeps what it was asked, and the
// messages searched in the program's own text.
#pragma once

#include <string>

#include "app/archive_dialog.h"
#include "platform/folders.h"
#include "platform/text_encoding.h"
#include "tests/table_fixture.h"

namespace testing_support {

class ArchiveJobFixture : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        platform::createFolder(outside_);
    }
    // The answer of a dialog that chooses name, remembering what it was asked.
    app::ArchiveNameAsk choose(const std::string& name)
    {
        return [this, name](const app::ArchiveDialog& d) {
            asked_ = d;
            return name;
        };
    }
    // Whether a message said text after the first from bytes of the messages; messages are
    // caught as UTF-8, the program's texts are Windows-1252.
    bool said(const std::string& text, std::size_t from = 0) const
    {
        return messages().find(platform::utf8FromCp1252(text), from) != std::string::npos;
    }
    std::string archive(const std::string& name) const { return outside_ + "/" + name; }

    const std::string outside_ = folder_ / "FUORI";
    app::ArchiveDialog asked_;
};

}  // namespace testing_support
