// A list as a browse grid's source: the current row is the element at nAt (1-based), and the
// list is read through a reference, so elements the caller adds or removes are seen at once.
#pragma once

#include "ui/browse_source.h"
#include "xbase/value.h"

namespace ui {

class ArraySkipper : public BrowseSource {
public:
    // The list must outlive the skipper. The current element starts at the first.
    explicit ArraySkipper(const xbase::Array& aList) : aList_(aList) {}

    long LogicLen() override { return static_cast<long>(aList_.size()); }
    void GoTop() override { nAt_ = 1; }
    void GoBottom() override { nAt_ = LogicLen(); }
    // nAt + n kept within 1..length; answers the change of nAt.
    [[nodiscard]] long Skip(long n) override;
    void GoToPosition(long nTarget, long nCurrent) override;
    // The current element, brought back within the list when the list shrank.
    long Resync() override;

    long nAt() const { return nAt_; }
    // The current element, or nothing when the list is empty.
    const xbase::Value* Current() const;

private:
    const xbase::Array& aList_;
    long nAt_ = 1;
};

}  // namespace ui
