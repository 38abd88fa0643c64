// The network-busy answer of the error handlers.
#include "lib/net_error.h"

#include "lib/user_prompt.h"
#include "platform/oserror.h"
#include "storage/commands.h"

namespace lib {

bool isNetworkBusy(const xbase::Error& e)
{
    if (!e.canDefault) return false;
    return (e.genCode == xbase::gen::kOpen && e.osCode == platform::os::kSharingViolation) ||
           e.genCode == xbase::gen::kAppendLock;
}

xbase::ErrorAnswer jobErrorHandler(const xbase::Error& e)
{
    if (!isNetworkBusy(e)) {
        std::string text = e.description.empty() ? xbase::genericDescription(e.genCode) : e.description;
        if (!e.fileName.empty()) text += " " + e.fileName;
        if (!e.operation.empty()) text += " (" + e.operation + ")";
        if (e.osCode != 0) text += " errore " + std::to_string(e.osCode);
        userPrompt().info(text, "Errore");
        return xbase::ErrorAnswer::Break;
    }
    storage::NETERR(xbase::Value::logical(true));
    return xbase::ErrorAnswer::Default;
}

xbase::ErrorAnswer quietErrorHandler(const xbase::Error& e)
{
    return isNetworkBusy(e) ? jobErrorHandler(e) : xbase::ErrorAnswer::Break;
}

}  // namespace lib
