// The archive name as the user chose it, completed with its extension.
#include "app/archive_dialog.h"

#include "lib/files.h"

namespace app {

std::string askArchiveName(const ArchiveNameAsk& ask, const ArchiveDialog& dialog)
{
    std::string name = ask(dialog);
    if (!name.empty() && lib::CFILEEXT(name).empty()) name += ".zip";
    return name;
}

}  // namespace app
