// A work area made current for the length of a scope: the one current before is selected again
// when the scope ends, whichever way it is left.
#pragma once

#include <string>

#include "storage/commands.h"

namespace storage {

class AreaSelection {
public:
    // An empty alias leaves the current work area as it is.
    explicit AreaSelection(const std::string& cAlias) : nPrevious_(SELECT())
    {
        if (!cAlias.empty()) DBSELECTAREA(Value::text(cAlias));
    }
    ~AreaSelection() { DBSELECTAREA(Value::number(nPrevious_)); }
    AreaSelection(const AreaSelection&) = delete;
    AreaSelection& operator=(const AreaSelection&) = delete;

private:
    int nPrevious_;
};

}  // namespace storage
