// The work-area registry of the process: work areas numbered 1 to 65534, the current one, the
// aliases bound to them and the network-error flag (NETERR).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "storage/workarea.h"

namespace storage {

inline constexpr int kMaxArea = 65534;
inline constexpr int kNeverOpenArea = 65535;  // what the letter M selects

class Workareas {
public:
    static Workareas& instance();

    int current() const { return current_; }
    // The work area with a table in the current slot, or nullptr.
    WorkArea* currentArea();
    WorkArea* area(int number);
    // Selects a slot (1..65535); 0 or a larger number selects the lowest free one.
    void select(int number);
    int lowestFree() const;

    // Puts a work area in the current slot under an alias (already checked by the caller).
    void attach(std::unique_ptr<WorkArea> area, const std::string& alias);
    // Takes the work area out of the current slot and frees its alias; the table is not closed.
    std::unique_ptr<WorkArea> detach();
    // Work-area number bound to an alias (any case), 0 when none.
    int aliasArea(std::string_view alias) const;

    bool netErr() const { return netErr_; }
    void setNetErr(bool on) { netErr_ = on; }

    // Highest slot in use (for DBCLOSEALL), 0 when none.
    int highestUsed() const;

private:
    Workareas() = default;
    std::map<int, std::unique_ptr<WorkArea>> areas_;
    std::map<std::string, int, std::less<>> aliases_;
    int current_ = 1;
    bool netErr_ = false;
};

}  // namespace storage
