// The table source of the browse grid (DBFSKIPPER) over the work-area commands.
#include "ui/table_skipper.h"

#include "storage/area_selection.h"
#include "storage/commands.h"
#include "storage/order_commands.h"
#include "storage/settings.h"

namespace ui {

namespace {

using xbase::Value;
using storage::AreaSelection;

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
    // Record by record, counting the records passed: the grid skips at most a page, and the
    // count needs no key-number look-ups, which a filter would turn into scans of the table.
    // It is also right from end-of-file, where the key number is 0.
    const long nDir = n > 0 ? 1 : -1;
    long nMoved = 0;
    while (nMoved != n) {
        storage::DBSKIP(nDir);
        if (nDir > 0 ? storage::EOF_() : storage::BOF()) break;
        nMoved += nDir;
    }
    if (storage::EOF_()) storage::DBGOBOTTOM();
    return nMoved;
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
