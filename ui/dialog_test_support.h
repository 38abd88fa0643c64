// What the tests of dialogs and of the controls bound to them share: a dialog from one of the
// demonstration templates, activated with a script that runs once its loop runs.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "ui/dialog.h"
#include "ui/ui_test_support.h"

namespace ui::testing {

inline void newForm(TDialog& oDlg, const char* cResName, TWindow* oOwner = nullptr)
{
    application();
    DialogArgs a;
    a.cResName = cResName;
    a.oWnd = oOwner;
    oDlg.New(a);
}

// Activation arguments whose initialisation schedules a script, so that it runs once the
// dialog's loop runs with every control bound. A dialog the script leaves open is a failure,
// ended after a while so that the tests go on.
inline DialogActivateArgs scripted(std::function<void()> script, DialogActivateArgs act = {})
{
    act.bInit = [script = std::move(script)](TWindow& self) {
        later(script);
        QTimer::singleShot(10000, [hDlg = self.hWnd] {
            if (!platform::IsWindow(hDlg)) return;
            ADD_FAILURE() << "a dialog was left open";
            platform::EndDialog(hDlg, 0);
        });
    };
    return act;
}

inline LRESULT resultOf(const TDialog& oDlg)
{
    const auto* n = std::get_if<LRESULT>(&oDlg.nResult);
    return n ? *n : -1;
}

}  // namespace ui::testing
