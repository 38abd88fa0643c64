// The record-lock hook of the program.
#include "app/record_hold.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lib/table_open.h"
#include "lib/table_write.h"
#include "storage/commands.h"
#include "ui/timer.h"
#include "ui/window.h"

namespace app {

using xbase::Value;

std::unique_ptr<ui::TTimer> holdRecordOnRequest(ui::TWindow& oMain)
{
    const char* request = std::getenv(kHoldRecordVariable);
    // Without the variable, or without exactly four comma-separated parts, no lock is taken and
    // the caller gets a null timer.
    if (!request) return nullptr;
    std::vector<std::string> parts;
    std::istringstream in(request);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    if (parts.size() != 4) return nullptr;
    const std::string table = parts[0];
    const long record = std::atol(parts[1].c_str());
    const auto milliseconds = static_cast<platform::UINT>(std::atol(parts[2].c_str()));

    // Area 0 picks a free area for the table, and the saved selection is restored after the lock,
    // so the main window's current area is unchanged.
    const int saved = storage::SELECT();
    storage::DBSELECTAREA(Value::number(0));
    lib::DBOPEN(false, {}, table, {}, true, false);
    // The hold's area is kept for the timer, which must unlock and close the table there.
    const int area = storage::SELECT();
    storage::DBGOTO(Value::number(static_cast<double>(record)));
    lib::DBLOCK(true);
    storage::DBSELECTAREA(Value::number(saved));
    // Written only once the lock is held, so a waiting test can rely on the file's presence.
    std::ofstream(parts[3]) << "held\n";

    // One shot: the timer stops itself, releases the lock and closes the window.
    auto timer = std::make_unique<ui::TTimer>(milliseconds, std::function<void()>{}, oMain.hWnd);
    timer->bAction = [t = timer.get(), area, &oMain, released = parts[3] + ".released"] {
        // Deactivated first so the action runs once.
        t->DeActivate();
        const int current = storage::SELECT();
        storage::DBSELECTAREA(Value::number(area));
        storage::DBUNLOCK();
        lib::DBCLOSE();
        storage::DBSELECTAREA(Value::number(current));
        std::ofstream(released) << "released\n";
        oMain.End();
    };
    timer->Activate();
    return timer;
}

}  // namespace app
