// Archive maintenance: every archive opened exclusively (waiting while another copy has it),
// compacted, and each of its index files built anew with the condition "!DELETED()".
#pragma once

namespace app {

// With ask, the user confirms first; with upgrade (and no asking) the archive check runs instead,
// with its force flag, and calls back here without asking. False when a table could not be
// created, upgraded or maintained (the remaining ones are not touched) or the user cancelled.
bool MANUTENZIONE(bool ask = true, bool upgrade = false);

}  // namespace app
