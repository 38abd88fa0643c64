// The table source of the browse grid (DBFSKIPPER) over the work-area commands.
#include "ui/table_skipper.h"

#include "storage/commands.h"
#include "storage/order_commands.h"
#include "storage/settings.h"

namespace ui {

namespace {

using xbase::Value;

// Selects the grid's work area for the lifetime of the object; the work area that was current
// before is selected again when it ends, whichever way the scope is left.
class AreaSelection {
public:
    explicit AreaSelection(const std::string& cAlias) : nPrevious_(storage::SELECT())
    {
        storage::DBSELECTAREA(Value::text(cAlias));
    }
    ~AreaSelection() { storage::DBSELECTAREA(Value::number(nPrevious_)); }
    AreaSelection(const AreaSelection&) = delete;
    AreaSelection& operator=(const AreaSelection&) = delete;

private:
    int nPrevious_;
};

}  // namespace

long TableSkipper::LogicLen()
{
    AreaSelection area(cAlias_);
    return storage::ORDKEYCOUNT();
}

void TableSkipper::GoTop()
{
    AreaSelection area(cAlias_);
    storage::DBGOTOP();
}

void TableSkipper::GoBottom()
{
    AreaSelection area(cAlias_);
    storage::DBGOBOTTOM();
}

long TableSkipper::Skip(long n)
{
    if (n == 0) return 0;
    AreaSelection area(cAlias_);
    const long nBefore = storage::ORDKEYNO();
    storage::DBSKIP(n);
    if (storage::EOF_()) storage::DBGOBOTTOM();
    return storage::ORDKEYNO() - nBefore;
}

void TableSkipper::GoToPosition(long nTarget, long /*nCurrent*/)
{
    AreaSelection area(cAlias_);
    storage::ORDKEYGOTO(Value::number(static_cast<double>(nTarget)));
}

long TableSkipper::Resync()
{
    AreaSelection area(cAlias_);
    if (storage::settings().hideDeleted && storage::DELETED()) storage::DBSKIP(1);
    if (storage::EOF_()) storage::DBGOBOTTOM();
    return storage::ORDKEYNO();
}

}  // namespace ui
