// The driver registry and the default driver.
#include "storage/driver.h"

#include <map>

#include "storage/dbf_cdx.h"
#include "storage/dbf_fpt.h"
#include "storage/dbf_table.h"
#include "xbase/ascii_case.h"

namespace storage {

using xbase::Value;

namespace {

// Drivers are keyed by their upper-cased name, so a lookup in any case finds the same entry.
// builtinsDone makes the built-in registration run once.
struct Registry {
    std::map<std::string, Driver, std::less<>> drivers;
    std::string defaultName;
    bool builtinsDone = false;
};

// A function-local static is built on first call, so the registry exists whenever any registry
// function is first used.
Registry& registry()
{
    static Registry r;
    return r;
}

// Every driver the program has, parents first. The memo and index drivers add their
// registration functions here.
void registerBuiltinDrivers()
{
    Registry& r = registry();
    if (r.builtinsDone) return;
    // The flag is set before registering, so a registerDriver call made from these functions
    // re-enters registerBuiltinDrivers and returns at once instead of recursing.
    r.builtinsDone = true;
    // Parents go first because registerDriver copies a parent's settings only when the parent is
    // already in the map.
    Dbf::registerDriver();
    DbfFpt::registerDriver();
    DbfCdx::registerDriver();
    // The first registered name in this preference list becomes the default. For example, without
    // DBFNTX but with DBFCDX, the default is DBFCDX; with none registered it stays empty.
    for (const char* name : {"DBFNTX", "DBFCDX", "DBFFPT", "DBF"}) {
        if (r.drivers.count(name) != 0) {
            r.defaultName = name;
            break;
        }
    }
}

}  // namespace

bool registerDriver(Driver d)
{
    Registry& r = registry();
    registerBuiltinDrivers();
    d.name = xbase::upperAscii(d.name);
    d.parent = xbase::upperAscii(d.parent);
    // A duplicate name is rejected and the existing entry is left untouched.
    if (r.drivers.count(d.name) != 0) return false;
    if (auto it = r.drivers.find(d.parent); it != r.drivers.end()) d.settings = it->second.settings;
    // The name is copied first because moving d into the map would leave d.name empty.
    std::string name = d.name;
    r.drivers.emplace(std::move(name), std::move(d));
    return true;
}

Driver* findDriver(std::string_view name)
{
    registerBuiltinDrivers();
    auto it = registry().drivers.find(xbase::upperAscii(name));
    // A pointer into std::map stays valid while the entry is not erased.
    return it == registry().drivers.end() ? nullptr : &it->second;
}

Value driverInfo(Driver& d, int code, const Value& newValue)
{
    for (Driver* p = &d; p != nullptr; p = p->parent.empty() ? nullptr : findDriver(p->parent)) {
        if (!p->info) continue;
        // The answer works on the settings of the driver asked, not of the parent answering.
        if (std::optional<Value> v = p->info(d, code, newValue)) return *v;
    }
    return {};
}

const std::string& defaultDriver()
{
    registerBuiltinDrivers();
    return registry().defaultName;
}

void setDefaultDriver(std::string name)
{
    registerBuiltinDrivers();
    // The name is upper-cased but not checked against the registry.
    registry().defaultName = xbase::upperAscii(name);
}

Value extensionSetting(std::string& slot, const Value& newValue)
{
    Value old = Value::text(slot);
    // Only text of at least two characters starting with '.' is taken. For example, ".ntx"
    // replaces the slot, while "ntx" or "." is ignored, and the old value is returned either way.
    if (newValue.isText() && newValue.asText().size() >= 2 && newValue.asText()[0] == '.') slot = newValue.asText();
    return old;
}

Value numberSetting(int& slot, const Value& newValue)
{
    Value old = Value::number(slot);
    // The cast truncates toward zero, so 512.9 is stored as 512.
    if (newValue.isNumber()) slot = static_cast<int>(newValue.asNumber());
    return old;
}

}  // namespace storage
