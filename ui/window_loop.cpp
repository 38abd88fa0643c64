// Showing a window and running the message loop: Activate shows it and, for a top-level window
// outside any modal dialog, runs the loop until the window is destroyed; WINRUN is that loop,
// which makes its window the application window while it runs.
#include <array>
#include <string>

#include "xbase/ascii_case.h"
#include "xbase/blanks.h"
#include "platform/gui/win_message.h"
#include "ui/scrollbar.h"
#include "ui/window_state.h"

namespace ui {

using namespace platform;

namespace {

// The show command of a show mode: its position in the list minus one.
int showCommand(const std::string& cShow) {
    static constexpr std::array<const char*, 4> kModes = {"HIDDEN", "NORMAL", "ICONIZED", "MAXIMIZED"};
    const std::string mode = xbase::upperAscii(cShow);
    for (std::size_t n = 0; n < kModes.size(); ++n)
        if (mode == kModes[n]) return int(n);
    return -1;
}

// The line and page actions given to Activate, kept by the window's scroll bar.
void keepScrollActions(TScrollBar& oBar, const ScrollAction& bUp, const ScrollAction& bDown,
                       const ScrollAction& bPgUp, const ScrollAction& bPgDn) {
    if (bUp) oBar.bGoUp = bUp;
    if (bDown) oBar.bGoDown = bDown;
    if (bPgUp) oBar.bPageUp = bPgUp;
    if (bPgDn) oBar.bPageDown = bPgDn;
}

}  // namespace

void TWindow::Activate(const ActivateArgs& a) {
    nResult = {};
    lValidating = false;
    if (a.bResized) bResized = a.bResized;
    if (a.bInit) bInit = a.bInit;
    if (a.bValid) bValid = a.bValid;
    if (a.bPainted) bPainted = a.bPainted;
    if (a.bLClicked) bLClicked = a.bLClicked;
    if (a.bRClicked) bRClicked = a.bRClicked;
    if (oVScroll) keepScrollActions(*oVScroll, a.bUp, a.bDown, a.bPgUp, a.bPgDn);
    if (oHScroll) keepScrollActions(*oHScroll, a.bLeft, a.bRight, a.bPgLeft, a.bPgRight);
    AEvalWhen();
    ShowWindow(hWnd, showCommand(a.cShow));
    UpdateWindow(hWnd);
    lVisible = true;
    if (!LWRUNNING()) SETWNDAPP(hWnd);
    if (bInit) bInit(*this);
    ReSize();
    if (a.lCenter) Center();
    if (!oWnd && !LWRUNNING()) WINRUN(hWnd);
}

void WINRUN(HWND hWnd) {
    const HWND hOld = GETWNDAPP();
    if (hWnd) replaceWndApp(hWnd);
    MSG m;
    for (;;) {
        if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) break;
            TranslateMessage(&m);
            DispatchMessage(&m);
        } else {
            WaitMessage();
        }
    }
    replaceWndApp(hOld);
}

bool SYSREFRESH() { return processPendingMessages(); }

}  // namespace ui
