// Pack and re-index of the four archives.
#include "app/maintenance.h"

#include "app/schemas.h"
#include "app/upgrade.h"
#include "lib/orders.h"
#include "lib/table_open.h"
#include "lib/user_prompt.h"
#include "platform/file.h"
#include "storage/commands.h"
#include "xbase/error.h"

namespace app {

using xbase::Value;

// The user's choice, or the flags, also pick which wait box message is shown; only the upgrade
// path returns without opening one.
bool MANUTENZIONE(bool ask, bool upgrade)
{
    if (ask) {
        if (!lib::userPrompt().okCancel("La manutenzione potrebbe;richiedere del tempo.;Confermi l'operazione?",
                                        "Attenzione")) {
            return false;
        }
        lib::userPrompt().openWait("Manutenzione degli archivi in corso.", "");
    } else if (upgrade) {
        return CREATEDB(archiveSchemas(), true);
    } else {
        lib::userPrompt().openWait("Ricostruzione degli indici in corso.", "");
    }
    std::optional<xbase::Error> failed = xbase::protect([] {
        for (const ArchiveSchema& a : archiveSchemas()) {
            lib::DBOPEN(false, Value(), a.table, Value(), false, false);
            // Packing relies on the exclusive open just above and drops deleted records before the
            // indexes are built from what remains.
            storage::__DBPACK();
            for (const IndexDef& i : a.indexes) {
                // The file is made anew: a damaged one is not even read.
                platform::removeFile(lib::indexFileName(i.file));
                // The condition is set again before each build, so every index file leaves out
                // deleted records.
                lib::setBuildCondition(kIndexCondition);
                lib::ORDBUILD(i.file, i.file, i.key, {}, false);
            }
            storage::DBCLOSEAREA();
        }
    });
    // The area left open by a failing table is closed, itself guarded so a second error does not
    // escape.
    if (failed) xbase::protect([] { storage::DBCLOSEAREA(); });
    lib::userPrompt().closeWait();
    return !failed;
}

}  // namespace app
