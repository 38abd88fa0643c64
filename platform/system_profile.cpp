// WIN.INI and its list of printers.
#include "platform/system_profile.h"

#include "platform/folders.h"
#include "platform/profile.h"

namespace platform {

namespace {

// Every printer is reached through the system's print spooler.
constexpr char kSpoolerPort[] = "winspool,CUPS:";

}  // namespace

std::string systemProfileFile() { return windowsFolder() + "/WIN.INI"; }

bool publishPrinters(const std::vector<std::string>& names)
{
    const std::string file = systemProfileFile();
    if (profileKeys(kDevicesSection, file) == names) return true;
    bool ok = deleteProfileSection(kDevicesSection, file) && createProfileSection(kDevicesSection, file);
    for (const std::string& name : names) ok = ok && writeProfileValue(kDevicesSection, name, kSpoolerPort, file);
    return ok;
}

}  // namespace platform
