// Folder and free-space checks.
#include "lib/disk_checks.h"

#include "lib/files.h"
#include "lib/sign_in.h"
#include "lib/user_prompt.h"

namespace lib {

bool ISREADY(const std::string& path, bool showMessage)
{
    // An empty path counts as ready, so a caller with no folder set goes on without any message.
    if (path.empty() || platform::isFolder(path)) return true;
    SUNLOCK();
    if (showMessage) userPrompt().info("Disco non pronto.", "Attenzione");
    return false;
}

bool ISFULL(const std::string& path, std::int64_t minimum)
{
    if (path.empty()) return false;
    // A folder that is not ready counts as full; ISREADY has already shown its message, so no
    // second one follows.
    if (!ISREADY(path)) return true;
    if (DISKFREESPACE(path) >= minimum) return false;
    SUNLOCK();
    userPrompt().info(kDiskFullText, "Attenzione");
    return true;
}

}  // namespace lib
