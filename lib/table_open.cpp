// Opening and closing tables, aliases, and the in-use checks.
#include "lib/table_open.h"

#include <cstdio>

#include "lib/busy_wait.h"
#include "lib/files.h"
#include "lib/private_folder.h"
#include "lib/sign_in.h"
#include "lib/user_prompt.h"
#include "platform/file.h"
#include "platform/oserror.h"
#include "storage/commands.h"
#include "storage/file_name.h"
#include "storage/workareas.h"

namespace lib {

using xbase::Value;

namespace {

// An open counts as done only when the area is in use and no network error was raised.
bool opened() { return storage::USED() && !storage::NETERR(); }

}  // namespace

// Each work area has its own view index, named from the area number, with the .NTX extension,
// under SETTEMP().
std::string viewFileName(int area) { return SETTEMP() + "\x7FVIEW" + std::to_string(area) + ".NTX"; }

void DBOPEN(bool newArea, const Value& driver, const std::string& file, const Value& alias, bool shared,
            bool readOnly)
{
    auto open = [&] {
        storage::DBUSEAREA(Value::logical(newArea), driver, Value::text(file), alias, Value::logical(shared),
                           Value::logical(readOnly));
    };
    // The first attempt shows nothing. Only a failed open saves the current wait box, retries
    // under the shared or exclusive wait and then restores the box, so a job's box comes back
    // afterwards.
    open();
    if (opened()) return;
    SavedWaitBox saved;
    retryShowing(
        [&] {
            open();
            return opened();
        },
        shared ? kSharedOpenWait : kExclusiveOpenWait, shared ? "" : "Attenzione", true);
    saved.restore();
}

void DBCLOSE(const std::string& alias)
{
    const int current = storage::SELECT();
    // An empty alias means the current area. An unknown alias gives area 0, and then nothing
    // happens.
    const int area = alias.empty() ? current : storage::SELECT(Value::text(alias));
    if (area == 0 || storage::Workareas::instance().area(area) == nullptr) return;
    storage::DBSELECTAREA(Value::number(area));
    storage::DBCLOSEAREA();
    // The view index is removed only when a temp folder is set. The previous area is then selected
    // again, even when that area is the one just closed.
    if (!SETTEMP().empty()) platform::removeFile(viewFileName(area));
    storage::DBSELECTAREA(Value::number(current));
}

void CLOSEALL()
{
    storage::DBCLOSEALL();
    // After everything is closed, area 1 is selected and every view index in the temp folder is
    // removed.
    storage::DBSELECTAREA(Value::number(1));
    const std::string folder = SETTEMP();
    if (folder.empty()) return;
    for (const std::string& name : WILDEXP({folder + "\x7FVIEW*.NTX"})) platform::removeFile(folder + name);
}

std::string GETNEWALIAS()
{
    char alias[16];
    // The lowest free area number is shown in at least three digits, so area 1 gives ALIAS001.
    std::snprintf(alias, sizeof alias, "ALIAS%03d", storage::Workareas::instance().lowestFree());
    return alias;
}

bool NETUSED(const std::string& file)
{
    // .DBF is added when the name has no extension, and a missing file is reported as not in use.
    const std::string path = storage::completeFileName(file, ".DBF");
    if (!platform::exists(path)) return false;
    // Only a writable exclusive open keeps out every other handle, readers included; a file we
    // may not write is asked for reading alone, which still meets any other copy's writer.
    int err = 0;
    auto f = platform::File::open(path, platform::Access::ReadWrite, platform::Share::Exclusive,
                                  platform::Disposition::OpenExisting, err);
    if (!f && err == platform::os::kAccessDenied) {
        f = platform::File::open(path, platform::Access::ReadOnly, platform::Share::Exclusive,
                                 platform::Disposition::OpenExisting, err);
    }
    // Any failure of both opens counts as in use, not only a sharing conflict.
    return f == nullptr;
}

bool ISREADONLY(const std::string& file)
{
    int err = 0;
    auto f = platform::File::open(platform::nativePath(file), platform::Access::ReadWrite, platform::Share::Shared,
                                  platform::Disposition::OpenExisting, err);
    // A successful open, or any error other than access denied, means the file is not read-only.
    if (f || err != platform::os::kAccessDenied) return false;
    // The sign-in lock is released before the message box is shown.
    SUNLOCK();
    userPrompt().info("File non accessibile.", "Attenzione");
    return true;
}

}  // namespace lib
