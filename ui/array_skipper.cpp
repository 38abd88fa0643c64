// The list source of the browse grid (ARRAYSKIPPER).
#include "ui/array_skipper.h"

#include <algorithm>

namespace ui {

long ArraySkipper::Skip(long n)
{
    // On an empty list nAt is left as it was and 0 is answered. Otherwise, e.g. nAt 2 of 4 and n
    // 5: clamp(7, 1, 4) gives 4, answering 2.
    const long nLen = LogicLen();
    if (nLen == 0) return 0;
    const long nOld = nAt_;
    nAt_ = std::clamp(nAt_ + n, 1L, nLen);
    return nAt_ - nOld;
}

void ArraySkipper::GoToPosition(long nTarget, long nCurrent) { (void)Skip(nTarget - nCurrent); }

long ArraySkipper::Resync()
{
    const long nLen = LogicLen();
    // An empty list puts nAt back at 1 but answers 0, not a row.
    nAt_ = nLen == 0 ? 1 : std::clamp(nAt_, 1L, nLen);
    return nLen == 0 ? 0 : nAt_;
}

const xbase::Value* ArraySkipper::Current() const
{
    if (nAt_ < 1 || nAt_ > static_cast<long>(aList_.size())) return nullptr;
    return &aList_[static_cast<std::size_t>(nAt_ - 1)];
}

}  // namespace ui
