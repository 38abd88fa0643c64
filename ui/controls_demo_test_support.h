// Test support for the simple controls: the demonstration form CONTROLSDEMO (a grid, a text,
// edit fields, two combo boxes, a radio group, a progress bar and two scroll bars), opened
// modal, optionally from an owner window, with a script run once every control is bound.
#pragma once

#include <gtest/gtest.h>

#include <QScrollBar>
#include <functional>
#include <memory>

#include "platform/gui/win_message.h"
#include "platform/gui/widget_access.h"
#include "ui/dialog.h"
#include "ui/dialog_test_support.h"
#include "ui/ui_test_support.h"
#include "ui/wbrowse.h"

namespace ui::controls_testing {

// Identifiers of the form's items.
enum DemoId {
    kGrid = 101,
    kName = 102,
    kAmount = 103,
    kDate = 104,
    kPrinter = 105,
    kProvince = 106,
    kLevel1 = 107,
    kLevel2 = 108,
    kLevel3 = 109,
    kProgress = 111,
    kHorzBar = 112,
    kVertBar = 113,
    kPosition = 114,
};

class DemoForm {
public:
    // lOwned: the form is opened from a window of the program, as every form is.
    explicit DemoForm(bool lOwned = false) {
        ui::testing::application();
        if (lOwned) {
            owner_ = std::make_unique<TWindow>();
            WindowArgs w;
            w.nBottom = 300;
            w.nRight = 400;
            w.cTitle = "Principale";
            owner_->New(w);
        }
        DialogArgs a;
        a.cResName = "CONTROLSDEMO";
        a.oWnd = owner_.get();
        oDlg.New(a);
    }
    // The form's grid, bound with the arguments.
    TWBrowse* BindGrid(BrowseArgs args) {
        oGrid = TWBrowse::ReDefine(kGrid, oDlg, std::move(args));
        return oGrid;
    }
    // Runs the form; the script runs once it shows, then the form ends. A grid the test did not
    // bind is bound empty: the form cannot be made without its class.
    void Run(std::function<void()> script) {
        if (!oGrid) BindGrid({});
        oDlg.Activate(ui::testing::scripted([this, script = std::move(script)] {
            ui::testing::waitActive(oDlg.hWnd);
            script();
            oDlg.End(platform::IDOK);
        }));
    }
    HWND Item(int nId) const { return platform::GetDlgItem(oDlg.hWnd, nId); }

    TDialog oDlg;
    TWBrowse* oGrid = nullptr;

private:
    std::unique_ptr<TWindow> owner_;
};

// The Qt bar of a window's own scroll bar, or of a scroll-bar control.
inline QScrollBar* windowBar(HWND hWnd, Qt::Orientation o) {
    for (QScrollBar* b : platform::frameWidgetOf(hWnd)->findChildren<QScrollBar*>())
        if (b->orientation() == o) return b;
    return nullptr;
}
inline QScrollBar* controlBar(HWND hWnd) {
    return qobject_cast<QScrollBar*>(platform::clientWidgetOf(hWnd));
}

}  // namespace ui::controls_testing
