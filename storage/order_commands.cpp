// Order commands over the current work area's driver.
#include "storage/order_commands.h"

#include "storage/engine_error.h"
#include "storage/settings.h"
#include "storage/workareas.h"

namespace storage {

namespace {

// Builds an argument error tagged with the command subsystem and raises it. The raise can return
// when the handler answers, so every caller still returns its own fallback afterwards.
void argumentError(int subCode)
{
    xbase::Error e = engineError(xbase::gen::kArgument, subCode);
    e.subSystem = kCommandSubsystem;
    xbase::raise(e);
}

// When no work area is current, this raises a "no table" error that may be answered with default.
// If the handler lets it return, nullptr comes back, which is why every caller tests the result.
WorkArea* area()
{
    WorkArea* a = Workareas::instance().currentArea();
    if (a == nullptr) {
        xbase::Error e = engineError(xbase::gen::kNoTable, sub::kNoTable, {}, kDefault);
        e.subSystem = kCommandSubsystem;
        xbase::raise(e);
    }
    return a;
}

// Nil and every non-text value become the empty string, so a left-out bag or order name reads as
// "".
std::string text(const Value& v) { return v.isText() ? v.asText() : std::string(); }

// The driver takes the bag name before the order, the reverse of this helper's parameters. A
// non-nil newValue lets the driver set as well as read.
Value info(int code, const Value& order, const Value& bagName, const Value& newValue = {})
{
    WorkArea* a = area();
    return a ? a->orderInfo(code, text(bagName), order, newValue) : Value();
}

}  // namespace

bool walkOrderKeys(const OrderKeyVisitor& visit)
{
    WorkArea* a = area();
    return a != nullptr && a->walkOrderKeys(visit);
}

bool ORDLISTADD(const Value& bagName, const Value& orderName)
{
    // The flag is reset before anything can fail, so afterwards it reflects only this call.
    Workareas::instance().setNetErr(false);
    WorkArea* a = area();
    if (a == nullptr) return false;
    // A nil bag name fails quietly. Empty text or a non-text value, for example a number, raises
    // an argument error first.
    if (!bagName.isText() || bagName.asText().empty()) {
        if (!bagName.isNil()) argumentError(sub::kArgOrdListAdd);
        return false;
    }
    return a->orderListAdd(bagName.asText(), text(orderName));
}

bool ORDLISTCLEAR()
{
    WorkArea* a = area();
    return a && a->orderListClear();
}

bool ORDLISTREBUILD()
{
    WorkArea* a = area();
    return a && a->orderListRebuild();
}

std::string ORDSETFOCUS(const Value& order, const Value& bagName)
{
    WorkArea* a = area();
    // The driver answers with the name of the order that was current before; a nil order only
    // reads it.
    return a ? a->orderListFocus(order.isNil() ? Value() : order, text(bagName)) : std::string();
}

int ORDNUMBER(const Value& order, const Value& bagName)
{
    // Only nil or text name an order here; a number raises an argument error and gives 0.
    if (!order.isNil() && !order.isText()) {
        argumentError(sub::kArgOrder);
        return 0;
    }
    Value n = info(oi::kNumber, order, bagName);
    return n.isNumber() ? static_cast<int>(n.asNumber()) : 0;
}

std::string ORDNAME(const Value& order, const Value& bagName) { return text(info(oi::kName, order, bagName)); }

std::string ORDKEY(const Value& order, const Value& bagName) { return text(info(oi::kExpression, order, bagName)); }

long ORDKEYCOUNT(const Value& order, const Value& bagName)
{
    Value n = info(oi::kKeyCount, order, bagName);
    return n.isNumber() ? static_cast<long>(n.asNumber()) : 0;
}

long ORDKEYNO(const Value& order, const Value& bagName)
{
    Value n = info(oi::kPosition, order, bagName);
    return n.isNumber() ? static_cast<long>(n.asNumber()) : 0;
}

bool ORDKEYGOTO(const Value& position)
{
    // A non-numeric position becomes 0. The call counts as a success only when the driver answers
    // with a logical true.
    Value r = info(oi::kPosition, {}, {}, position.isNumber() ? position : Value::number(0));
    return r.isLogical() && r.asLogical();
}

Value ORDSCOPE(int which, const Value& value, bool clear)
{
    // which 0 selects the top scope, and any other value the bottom, so 1 and 5 both mean bottom.
    // The scope in force is read before any change and returned.
    int code = oi::kScopeTop + (which == 0 ? 0 : 1);
    Value previous = info(code, {}, {});
    if (clear)
        info(oi::kScopeTopClear + (which == 0 ? 0 : 1), {}, {});
    else if (!value.isNil())
        info(code, {}, {}, value);
    return previous;
}

bool ORDISUNIQUE(const Value& order, const Value& bagName)
{
    Value u = info(oi::kUnique, order, bagName);
    return u.isLogical() && u.asLogical();
}

bool ORDCONDSET(const OrderCondition& condition)
{
    WorkArea* a = area();
    if (a == nullptr) return false;
    OrderCondition c = condition;
    // A while condition implies rest. Any limit (next, record, rest, the current order or the
    // filter) turns off all; for example, next = 10 with all still true ends with all false.
    if (c.whileBlock) c.rest = true;
    if (c.next > 0 || c.record > 0 || c.rest || c.useCurrent || c.useFilter) c.all = false;
    return a->orderCondition(c);
}

bool ORDCREATE(const Value& bagName, const Value& orderName, const Value& keyText, const Block& keyBlock,
               const Value& unique)
{
    WorkArea* a = area();
    if (a == nullptr) return false;
    // A key expression is required, together with a bag name or an order name.
    if ((text(bagName).empty() && text(orderName).empty()) || text(keyText).empty()) {
        argumentError(sub::kArgOrder);
        return false;
    }
    OrderCreateInfo ci;
    ci.bagName = text(bagName);
    ci.orderName = text(orderName);
    ci.keyText = text(keyText);
    ci.keyBlock = keyBlock;
    // A unique argument that is not logical, nil included, takes the process default.
    ci.unique = unique.isLogical() ? unique.asLogical() : settings().uniqueDefault;
    bool ok = a->orderCreate(ci);
    // The stored condition is dropped whether the creation succeeded or not, so the next ORDCREATE
    // starts without one.
    a->clearOrderCondition();
    return ok;
}

Value DBORDERINFO(const Value& code, const Value& bagName, const Value& order, const Value& newValue)
{
    // The code must be numeric; a fractional code such as 26.7 is truncated to 26.
    if (!code.isNumber()) {
        argumentError(sub::kArgStruct);
        return {};
    }
    return info(static_cast<int>(code.asNumber()), order, bagName, newValue);
}

}  // namespace storage
