// Placing a control made in code: a container that already has a window gets the control's
// window at once; one that has none yet (a dialog being defined) makes it from its template.
#pragma once

#include <memory>

#include "ui/control.h"

namespace ui {

// How a control joins a container that has no window yet (TControl::Join, which the control
// classes hand over).
using JoinControl = TControl* (*)(std::unique_ptr<TControl>, TWindow&);

template <class T>
T* PlaceControl(std::unique_ptr<T> owned, TWindow& oContainer, JoinControl join) {
    T* o = owned.get();
    if (!oContainer.hWnd) return static_cast<T*>(join(std::move(owned), oContainer));
    oContainer.TakeControl(std::move(owned));
    o->Create(o->cWinClass);
    o->Default();
    oContainer.AddControl(o);
    return o;
}

}  // namespace ui
