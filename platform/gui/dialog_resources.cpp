// The dialog templates compiled into the program, read once on first use.
#include <cstdio>
#include <map>

#include "platform/gui/dialog_template.h"

namespace platform {

extern const char* const kDialogTexts[];
extern const std::size_t kDialogTextCount;

namespace {

// ASCII-only upper-casing; the table is keyed by it so lookups ignore case.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    return out;
}

const std::map<std::string, DialogTemplate>& resources() {
    // Built on the first call and kept; a text that fails to parse is reported on stderr and
    // contributes none of its templates, and a later template whose name matches an earlier one
    // replaces it.
    static const std::map<std::string, DialogTemplate> table = [] {
        std::map<std::string, DialogTemplate> t;
        for (std::size_t i = 0; i < kDialogTextCount; ++i) {
            std::string error;
            auto parsed = parseDialogTemplates(kDialogTexts[i], &error);
            if (!parsed) {
                std::fprintf(stderr, "dialog template %zu: %s\n", i, error.c_str());
                continue;
            }
            for (DialogTemplate& d : *parsed) t[upper(d.name)] = std::move(d);
        }
        return t;
    }();
    return table;
}

}  // namespace

const DialogTemplate* findDialogResource(std::string_view name) {
    auto it = resources().find(upper(name));
    // nullptr when no template has that name in any letter case.
    return it == resources().end() ? nullptr : &it->second;
}

std::vector<std::string> dialogResourceNames() {
    std::vector<std::string> names;
    // Names keep the spelling they were written with and come in the order of their upper-cased
    // keys.
    for (const auto& [name, t] : resources()) names.push_back(t.name);
    return names;
}

}  // namespace platform
