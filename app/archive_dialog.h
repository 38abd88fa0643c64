// What backup and restore need from the window: the file dialog that asks for the archive's
// name. The jobs describe the dialog; the window shows it (the command-line tool answers with
// the name it was given). Everything else the jobs tell the user goes through lib::userPrompt().
#pragma once

#include <functional>
#include <string>

namespace app {

inline constexpr const char* kZipFilter = "File ZIP (*.zip)|*.zip";

struct ArchiveDialog {
    std::string title;
    std::string filter = kZipFilter;
    std::string folder;       // where the dialog starts
    std::string defaultName;  // the name proposed for a new archive; empty when opening one
    bool mustExist = false;   // opening: the file and its folder must exist
};

// Shows the dialog and returns the chosen path, or empty text when the user cancelled.
using ArchiveNameAsk = std::function<std::string(const ArchiveDialog&)>;

// Asks through ask and gives the answer ".zip" when it has no extension; empty on Cancel.
std::string askArchiveName(const ArchiveNameAsk& ask, const ArchiveDialog& dialog);

}  // namespace app
