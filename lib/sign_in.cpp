// The sign-in lock table and its lock.
#include "lib/sign_in.h"

#include <cstdlib>

#include "lib/private_folder.h"
#include "lib/table_open.h"
#include "lib/table_write.h"
#include "platform/folders.h"
#include "storage/commands.h"

namespace lib {

using xbase::Value;

namespace {

// Runs f with work area 65534 selected and puts the current work area back.
template <class F>
void inSignInArea(F&& f)
{
    // Any area that f opens in 65534 stays open after the previous area is selected again; SLOCK
    // relies on this to keep holding its lock.
    const int saved = storage::SELECT();
    storage::DBSELECTAREA(Value::number(kSignInArea));
    f();
    storage::DBSELECTAREA(Value::number(saved));
}

}  // namespace

std::string markerFile()
{
    const char* root = std::getenv("PALOMBRA_MARKER_ROOT");
    if (root == nullptr || *root == '\0') return {};
    std::string path = std::string(root) + "/RUDO/NET";
    return platform::exists(path) ? path : std::string();
}

void SCREATE()
{
    // Nothing is made when NET is already there or when the marker file exists.
    if (platform::exists("NET") || !markerFile().empty()) return;
    DBGEN("NET.", Value::array({Value::array({Value::text("LOCK"), Value::text("C"), Value::number(1), Value::number(0)})}),
          Value());
    // The trailing dot in "NET." keeps the file without an extension (NET, not NET.DBF). DBAPP
    // adds the single blank record, and the commit writes it.
    DBOPEN(false, Value(), "NET.", Value(), true, false);
    DBAPP();
    storage::DBCOMMIT();
    storage::DBCLOSEAREA();
}

void SLOCK()
{
    // An empty SETUSER() makes both SLOCK and SUNLOCK do nothing.
    if (SETUSER().empty()) return;
    const std::string marker = markerFile();
    inSignInArea([&] {
        // The marker path is given a trailing dot for the same reason, so it is opened under its
        // own name. DBLOCK(true) waits until the lock is held.
        DBOPEN(false, Value(), marker.empty() ? std::string("NET.") : marker + ".", Value(), true, false);
        DBLOCK(true);
    });
}

void SUNLOCK()
{
    if (SETUSER().empty()) return;
    inSignInArea([] {
        // Closing the area is what releases the lock. The USED check makes a call with nothing
        // open do nothing.
        if (storage::USED()) storage::DBCLOSEAREA();
    });
}

}  // namespace lib
