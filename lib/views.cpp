// Building and removing view indexes.
#include "lib/views.h"

#include <array>

#include "lib/files.h"
#include "lib/orders.h"
#include "lib/table_open.h"
#include "lib/user_prompt.h"
#include "storage/commands.h"
#include "storage/order_commands.h"
#include "xbase/error.h"

namespace lib {

using xbase::Value;

namespace {

constexpr int kSavedOrderAreas = 249;
constexpr const char* kViewPrefix = "\x7FVIEW";

// Per work area 1..249: the position of the order current before a view was built, if any.
std::array<std::optional<int>, kSavedOrderAreas + 1>& savedOrders()
{
    static std::array<std::optional<int>, kSavedOrderAreas + 1> saved;
    return saved;
}

std::optional<int>* savedOrder(int area)
{
    return area >= 1 && area <= kSavedOrderAreas ? &savedOrders()[static_cast<std::size_t>(area)] : nullptr;
}

Value orderValue(const std::string& name) { return name.empty() ? Value::number(0) : Value::text(name); }

}  // namespace

void DBSETVIEW(const storage::Block& condition, const std::string& /*conditionText*/, const ViewOptions& options)
{
    DBCLEARVIEW(options.keepOrder);
    const int area = storage::SELECT();
    const std::string file = viewFileName(area);
    const std::vector<std::string> files = ORDLIST(file);
    const Scope scope = currentScope();
    const std::string current = storage::ORDSETFOCUS();
    std::string key = options.keyText;
    if (key.empty()) key = current.empty() ? "RECNO()" : storage::ORDKEY();
    const bool quiet = options.quiet.value_or(!userPrompt().waitText().empty());
    if (!quiet) userPrompt().openWait(kViewWait, "");
    if (!options.keepOrder && !current.starts_with(kViewPrefix)) {
        if (std::optional<int>* saved = savedOrder(area)) {
            *saved = current.empty() ? std::nullopt : std::optional<int>(storage::ORDNUMBER());
        }
    }
    if (!options.subset) storage::ORDLISTCLEAR();
    setBuildCondition("!DELETED()", condition, options.subset);
    const std::string order = CFILENOEXT(file);
    ORDBUILD(file, order, key, {}, options.unique);
    storage::ORDLISTCLEAR();
    ORDLIST(files);
    ORDADD(file);
    storage::ORDSETFOCUS(Value::text(order));
    applyScope(scope);
    if (!quiet) userPrompt().closeWait();
    storage::DBGOTOP();
}

void DBCLEARVIEW(bool keepOrder)
{
    const int area = storage::SELECT();
    const std::string file = viewFileName(area);
    const std::string current = storage::ORDSETFOCUS();
    const Scope scope = currentScope();
    // A step that fails is reported by the error handler and the whole removal starts again.
    while (xbase::protect([&] {
        const std::vector<std::string> files = ORDLIST(file);
        storage::ORDLISTCLEAR();
        platform::removeFile(file);
        ORDLIST(files);
        // The saved order when there is one and it is wanted; otherwise the order current now
        // stays (none when that was the view).
        std::optional<int>* saved = savedOrder(area);
        if (!keepOrder && saved != nullptr && *saved) {
            storage::ORDSETFOCUS(Value::number(**saved));
        } else {
            storage::ORDSETFOCUS(current.starts_with(kViewPrefix) ? Value::number(0) : orderValue(current));
        }
        applyScope(scope);
        storage::DBGOTOP();
    })) {
    }
}

}  // namespace lib
