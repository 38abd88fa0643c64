// The driver registry: each table driver registers under its name with a factory that makes a
// work area of its kind, its parent's name and its per-driver settings (RDDINFO). A child starts
// with a copy of its parent's settings, and a settings code the child does not answer goes to
// the parent. The default driver name is what DBUSEAREA and DBCREATE use when none is given.
//
// Drivers come in with registerBuiltinDrivers() in driver.cpp, which the registry runs on first
// use: that is where a new driver (memo, compound index) adds its registration function.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "xbase/value.h"

namespace storage {

class WorkArea;

// Per-driver settings; which codes a driver answers is up to its info function.
struct DriverSettings {
    std::string tableExt = ".dbf";
    std::string memoExt;
    std::string indexExt;
    int tableKind = 1;      // 1 standard
    int memoKind = 0;       // 1 DBT, 2 FPT, 3 SMT
    int memoBlockSize = 0;
    int memoVersion = 0;
    int lockScheme = 0;     // 0: the global lock-scheme setting
};

struct Driver;
// Answers one RDDINFO code (reading, or setting when newValue is not nil and the code allows it)
// or returns nothing when the code is not this driver's, so that the parent answers.
using DriverInfo = std::function<std::optional<xbase::Value>(Driver& d, int code, const xbase::Value& newValue)>;

struct Driver {
    std::string name;
    std::string parent;  // empty for drivers built on the default work area alone
    std::function<std::unique_ptr<WorkArea>()> make;
    DriverInfo info;
    DriverSettings settings;
};

// Registers a driver (name upper-cased); its settings start as a copy of the parent's when the
// parent is registered. Returns false when the name is taken.
bool registerDriver(Driver d);
// The driver of that name (any case), or nullptr.
Driver* findDriver(std::string_view name);
// RDDINFO on a driver: its own answer, else its parent's; nil when nobody answers.
xbase::Value driverInfo(Driver& d, int code, const xbase::Value& newValue);

// The default driver's name.
const std::string& defaultDriver();
void setDefaultDriver(std::string name);

// Replaces one text setting when newValue is an extension (".X..."), returning the old value.
xbase::Value extensionSetting(std::string& slot, const xbase::Value& newValue);
// Replaces one number setting when newValue is a number, returning the old value.
xbase::Value numberSetting(int& slot, const xbase::Value& newValue);

}  // namespace storage
