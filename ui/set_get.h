// The value accessor of a control (bSetGet): called with nothing it answers the value, called
// with a value it stores it and answers it.
#pragma once

#include <functional>
#include <optional>

#include "xbase/value.h"

namespace ui {

using SetGet = std::function<xbase::Value(const std::optional<xbase::Value>&)>;

// An accessor over a variable that outlives it, as forms bind their fields to local buffers.
inline SetGet VarAccessor(xbase::Value& v)
{
    return [&v](const std::optional<xbase::Value>& x) {
        if (x) v = *x;
        return v;
    };
}

}  // namespace ui
