// The network-busy answer of the error handlers.
#include "lib/net_error.h"

#include "lib/user_prompt.h"
#include "platform/oserror.h"
#include "storage/commands.h"
#include "ui/error_text.h"

namespace lib {

bool isNetworkBusy(const xbase::Error& e)
{
    // An error that cannot take the default answer is never counted as busy, whatever its codes.
    if (!e.canDefault) return false;
    return (e.genCode == xbase::gen::kOpen && e.osCode == platform::os::kSharingViolation) ||
           e.genCode == xbase::gen::kAppendLock;
}

xbase::ErrorAnswer jobErrorHandler(const xbase::Error& e)
{
    if (!isNetworkBusy(e)) {
        userPrompt().info(ui::errorLine(e), "Errore");
        return xbase::ErrorAnswer::Break;
    }
    // NETERR is raised before answering Default, so the caller sees the failure as a busy network.
    storage::NETERR(xbase::Value::logical(true));
    return xbase::ErrorAnswer::Default;
}

xbase::ErrorAnswer quietErrorHandler(const xbase::Error& e)
{
    // Busy errors take the NETERR path; every other error breaks without the message.
    return isNetworkBusy(e) ? jobErrorHandler(e) : xbase::ErrorAnswer::Break;
}

}  // namespace lib
