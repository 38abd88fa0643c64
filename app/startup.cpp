// Start-up settings, the settings file and the exit clean-up.
#include "app/startup.h"

#include <charconv>

#include "lib/engine_settings.h"
#include "lib/error_dialog.h"
#include "lib/files.h"
#include "lib/private_folder.h"
#include "lib/settings.h"
#include "lib/sign_in.h"
#include "lib/table_open.h"
#include "xbase/error.h"

namespace app {

namespace {

constexpr char kGeneratedMark = '\x7F';
// The platform is told not to show critical-error boxes of its own.
constexpr int kFailCriticalErrors = 1;

}  // namespace

void removeAbandonedTemporaries()
{
    for (const platform::FolderEntry& e : platform::listFolder(".")) {
        if (!e.folder && e.name.front() == kGeneratedMark) platform::removeFile(e.name);
    }
    const std::string temp = platform::tempFolder();
    for (const platform::FolderEntry& e : platform::listFolder(temp)) {
        if (e.name.front() != kGeneratedMark) continue;
        lib::DELDIR(temp + "/" + e.name);
        lib::REMOVEDIR(temp + "/" + e.name);
    }
}

void INIT()
{
    // Engine and other failures go to the error dialog; a failure that ends the program runs the
    // exit clean-up first.
    lib::installErrorDialog();
    lib::setExitProcedure(EXIT);
    lib::applyProgramSettings();
    removeAbandonedTemporaries();
    lib::SETERRORMODE(kFailCriticalErrors);
}

void writeDefaultSettings()
{
    if (platform::exists("PALOMBRA.INI")) return;
    for (const char* key : kPriceKeys) lib::WRITEPPROSTRING(kSettingsSection, key, "0", kSettingsFile);
}

double readPrice(const std::string& key)
{
    std::string text = lib::GETPVPROFSTRING(kSettingsSection, key, "0", kSettingsFile);
    // from_chars reads the full stop whatever the locale the window layer sets.
    double value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) return 0;
    return value;
}

bool USER()
{
    if (xbase::protect([] { lib::SCREATE(); })) return false;
    // No sign-in lock is taken around this: the lock exists only once the folder does. A folder
    // that cannot be made leaves the path set all the same; writing there then fails in its turn.
    lib::createPrivateFolder();
    return true;
}

void EXIT()
{
    xbase::protect([] { lib::CLOSEALL(); });
    lib::removePrivateFolder();
}

}  // namespace app
