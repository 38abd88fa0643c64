// A table as a browse grid's source: the records of a work area in its controlling order,
// within the order's scope and the work area's filter. Every operation selects the grid's work
// area and gives the selection back afterwards, also when the operation fails, so the grid can
// move while another work area is current.
#pragma once

#include <string>

#include "ui/browse_source.h"

namespace ui {

class TableSkipper : public BrowseSource {
public:
    explicit TableSkipper(std::string cAlias) : cAlias_(std::move(cAlias)) {}

    const std::string& cAlias() const { return cAlias_; }

    // The key count of the controlling order.
    long LogicLen() override;
    void GoTop() override;
    void GoBottom() override;
    // Skips n records; a skip that leaves the table at end-of-file lands on the last record.
    // Answers the number of records passed (the change of the record's key number).
    [[nodiscard]] long Skip(long n) override;
    // Jumps straight to key number nTarget instead of skipping record by record.
    void GoToPosition(long nTarget, long nCurrent) override;
    // Leaves a record that deleted-record hiding no longer shows (for the next one), and
    // end-of-file (for the last record); answers the key number.
    long Resync() override;

private:
    std::string cAlias_;
};

}  // namespace ui
