// Placing a control made in code: a container that already has a window gets the control's
// window at once; one that has none yet (a dialog being defined) makes it from its template.
#pragma once

#include <memory>

#include "ui/control.h"

namespace ui {

// How a control joins a container that has no window yet (TControl::Join, which the control
// classes hand over).
// The extended style that sinks a control made in code into its container.
inline constexpr DWORD kClientEdge = 0x200;

using JoinControl = TControl* (*)(std::unique_ptr<TControl>, TWindow&);

// The rectangle, style (with the client-edge extended style), a new identifier and the container
// of a control made in code, then its placing.
template <class T>
T* PlaceControl(std::unique_ptr<T> owned, TWindow& oContainer, JoinControl join, int nTopArg, int nLeftArg,
                int nBottomArg, int nRightArg, DWORD nStyleArg) {
    T* o = owned.get();
    o->nTop = nTopArg;
    o->nLeft = nLeftArg;
    o->nBottom = nBottomArg;
    o->nRight = nRightArg;
    o->nStyle = nStyleArg;
    o->nExStyle = kClientEdge;
    o->nId = TControl::GetNewId();
    o->oWnd = &oContainer;
    if (!oContainer.hWnd) return static_cast<T*>(join(std::move(owned), oContainer));
    oContainer.TakeControl(std::move(owned));
    o->Create(o->cWinClass);
    o->Default();
    oContainer.AddControl(o);
    return o;
}

}  // namespace ui
