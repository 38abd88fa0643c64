// The program's storage engine settings.
#include "lib/engine_settings.h"

#include "storage/commands.h"

namespace lib {

namespace {
constexpr int kLockScheme = 4;
}  // namespace

storage::Settings programSettings()
{
    storage::Settings s;
    s.hideDeleted = true;
    s.lockScheme = kLockScheme;
    s.fileCase = storage::NameCase::Upper;
    s.memoExtension = ".DBT";
    return s;
}

void applyProgramSettings()
{
    // Assigns the whole settings object, so any field programSettings leaves alone goes back to
    // the value a default-built storage::Settings gives it.
    storage::settings() = programSettings();
    storage::RDDSETDEFAULT(xbase::Value::text(kProgramDriver));
}

}  // namespace lib
