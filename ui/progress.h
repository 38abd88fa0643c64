// TProgress: a progress bar (the platform's "msctls_progress32") holding a range and a
// position, as the waiting boxes show how far a long job has gone.
#pragma once

#include <source_location>
#include <string>

#include "ui/control.h"

namespace ui {

class TProgress : public TControl {
public:
    std::string ClassName() const override { return "TPROGRESS"; }

    int nPos = 0;
    int nMin = 0, nMax = 100;

    // A bar made in code in the container (the default window when none is given).
    static TProgress* New(int nTopArg = 0, int nLeftArg = 0, int nWidthArg = 200, int nHeightArg = 24,
                          TWindow* oContainer = nullptr);
    // A bar bound to the item nId of the dialog's template.
    static TProgress* Redefine(int nIdArg, TWindow& oDlg, int nPosArg = 0, int nMinArg = 0, int nMaxArg = 100,
                               std::source_location where = std::source_location::current());

    void Initiate(HWND hDlg) override;
    void Default() override;
    // The range travels packed in one 32-bit number: each end is kept within 0..65535.
    void SetRange(int nMinArg, int nMaxArg);
    void SetPos(int nPosArg);
};

}  // namespace ui
