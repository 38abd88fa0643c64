// Order building over the current work area.
#include "lib/orders.h"

#include "lib/files.h"
#include "storage/workareas.h"
#include "xbase/expr.h"

namespace lib {

namespace {

constexpr const char* kFieldPrefix = "FIELD -> ";

storage::WorkArea& currentArea()
{
    storage::WorkArea* a = storage::Workareas::instance().currentArea();
    if (a == nullptr) {
        xbase::Error e;
        e.genCode = xbase::gen::kNoTable;
        e.subSystem = "DBCMD";
        xbase::raise(e);
    }
    return *a;
}

}  // namespace

std::string indexFileName(const std::string& name) { return CFILEEXT(name).empty() ? name + ".NTX" : name; }

storage::Block compileOnCurrentArea(const std::string& text)
{
    xbase::CompileResult compiled = xbase::compileExpr(text);
    if (!compiled) xbase::raise(compiled.error);
    storage::WorkArea* area = &currentArea();
    return [expr = compiled.expr, area] { return expr->eval(*area); };
}

void setBuildCondition(const std::string& text)
{
    storage::OrderCondition cond;
    cond.forText = text;
    cond.forBlock = compileOnCurrentArea(text);
    currentArea().orderCondition(cond);
}

void ORDBUILD(const std::string& file, const std::string& order, const std::string& keyText,
              const storage::Block& keyFunction, bool unique)
{
    std::string key = keyText;
    for (std::size_t at = key.find(kFieldPrefix); at != std::string::npos; at = key.find(kFieldPrefix, at)) {
        key.erase(at, std::string(kFieldPrefix).size());
    }
    storage::OrderCreateInfo info;
    info.bagName = indexFileName(file);
    info.orderName = order;
    info.keyText = key;
    info.keyBlock = keyFunction ? keyFunction : compileOnCurrentArea(key);
    info.unique = unique;
    currentArea().orderCreate(info);
}

}  // namespace lib
