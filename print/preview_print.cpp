// The preview's print box ("Stampa": printer, range, copies) and the printing of a range of
// recorded pages on a printer, copies as whole sets one after the other.
#include <algorithm>

#include "lib/user_prompt.h"
#include "platform/gui/dialog_box.h"
#include "platform/gui/gdi_dc.h"
#include "platform/gui/printer_devices.h"
#include "platform/gui/win_constants.h"
#include "platform/gui/win_window.h"
#include "print/metafile_view.h"
#include "print/preview.h"
#include "print/printer.h"
#include "print/printer_selection.h"
#include "ui/dialog.h"
#include "ui/get.h"

namespace print {

using namespace platform;

namespace {

// The ids of the controls in the "PRINT" dialog resource. CheckRadioButton treats kIdAll to
// kIdSelection as one group, so those three ids must stay consecutive.
constexpr int kIdPrinter = 101;
constexpr int kIdAll = 102;
constexpr int kIdCurrent = 103;
constexpr int kIdSelection = 104;
constexpr int kIdFrom = 105;
constexpr int kIdTo = 106;
constexpr int kIdCopies = 107;
constexpr int kIdConfirm = 201;
constexpr int kIdCancel = 202;

// What the print box asks.
struct PrintChoice {
    std::string cPrn;
    int nOpt = 1;  // 1 all pages, 2 the page shown, 3 the selection
    // nSta and nEnd are the first and last page of the selection, counted from 1. nCop is the
    // number of whole sets to print.
    int nSta = 1, nEnd = 1, nCop = 1;
};

// Builds a get accessor bound to an int. Called with a value, it stores that value truncated to
// int; either way it answers the int's current value. The int must outlive the get; here it lives
// in the PrintChoice the caller owns.
ui::SetGet numberField(int& n)
{
    return [&n](const std::optional<xbase::Value>& v) {
        if (v) n = int(v->asNumber());
        return xbase::Value::number(n);
    };
}

// The print box: Conferma checks every field and ends with 1, Annulla ends with 2.
class PrintBox : public ui::TDialog {
public:
    PrintBox(PrintChoice& oChoice, int nPages) : oChoice_(oChoice), nPages_(nPages) {}

    // Binds the from, to and copies fields to the choice, each with the "@9" picture. From and to
    // are editable only while Selezione is checked. Before the box has a window the When answers
    // false. Print calls this after New and before Activate.
    void Define()
    {
        auto lSelection = [this](ui::TWindow&) { return hWnd && IsDlgButtonChecked(hWnd, kIdSelection) == BST_CHECKED; };
        ui::GetArgs number;
        number.cPicture = "@9";
        ui::GetArgs ranged = number;
        ranged.bWhen = lSelection;
        oFrom_ = ui::TGet::ReDefine(kIdFrom, numberField(oChoice_.nSta), *this, ranged);
        oTo_ = ui::TGet::ReDefine(kIdTo, numberField(oChoice_.nEnd), *this, ranged);
        oCopies_ = ui::TGet::ReDefine(kIdCopies, numberField(oChoice_.nCop), *this, number);
    }

    void Fill()
    {
        // aNames_ keeps the combo box's order, so a selected index maps straight back to a printer
        // name.
        aNames_ = ADEVNAMES();
        for (const std::string& name : aNames_) SendDlgItemMessage(hWnd, kIdPrinter, CB_ADDSTRING, 0, LPARAM(name.c_str()));
        const auto at = std::find(aNames_.begin(), aNames_.end(), oChoice_.cPrn);
        // If the preview's printer is not in the list, nothing is selected, and Confirmed then
        // rejects the empty name.
        if (at != aNames_.end())
            SendDlgItemMessage(hWnd, kIdPrinter, CB_SETCURSEL, WPARAM(at - aNames_.begin()), 0);
        CheckRadioButton(hWnd, kIdAll, kIdSelection, kIdAll);
        // All pages starts checked, so re-evaluating the Whens disables from and to until
        // Selezione is chosen.
        AEvalWhen();
    }

    ui::Reply Command(WPARAM nWParam, LPARAM nLParam) override
    {
        switch (LOWORD(nWParam)) {
        case kIdConfirm:
            if (Confirmed()) End(IDOK);
            return 0;
        case kIdCancel: End(IDCANCEL); return 0;
        case kIdAll:
        case kIdCurrent:
        // The default handling runs first so the radio check moves; AEvalWhen then enables or
        // disables from and to to match.
        case kIdSelection:
            ui::TDialog::Command(nWParam, nLParam);
            AEvalWhen();
            return 0;
        default: return ui::TDialog::Command(nWParam, nLParam);
        }
    }

private:
    // Stores the choice; the first field that is not valid gets the focus and the user is told.
    bool Confirmed()
    {
        // Assign writes each field's text into oChoice_ through numberField, before the checks
        // below read the ints.
        for (ui::TGet* o : {oFrom_, oTo_, oCopies_}) o->Assign();
        const LRESULT nSel = SendDlgItemMessage(hWnd, kIdPrinter, CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL answers a negative value when nothing is selected. That, or any index past
        // the list, gives an empty name.
        oChoice_.cPrn = nSel >= 0 && std::size_t(nSel) < aNames_.size() ? aNames_[std::size_t(nSel)] : std::string();
        oChoice_.nOpt = IsDlgButtonChecked(hWnd, kIdSelection) == BST_CHECKED  ? 3
                        : IsDlgButtonChecked(hWnd, kIdCurrent) == BST_CHECKED ? 2
                                                                               : 1;
        HWND hBad = nullptr;
        // Checks run in the order printer, from, to, copies, and only the first failure gets the
        // focus. From and to are checked only for a selection. Example with 4 pages, from 3 and to
        // 2: from passes, but to is less than from, so the to field is flagged.
        if (oChoice_.cPrn.empty())
            hBad = GetDlgItem(hWnd, kIdPrinter);
        else if (oChoice_.nOpt == 3 && (oChoice_.nSta < 1 || oChoice_.nSta > nPages_))
            hBad = oFrom_->hWnd;
        else if (oChoice_.nOpt == 3 && (oChoice_.nEnd < oChoice_.nSta || oChoice_.nEnd < 1 || oChoice_.nEnd > nPages_))
            hBad = oTo_->hWnd;
        else if (oChoice_.nCop < 1)
            hBad = oCopies_->hWnd;
        if (!hBad) return true;
        lib::userPrompt().info("Campo non valido.", "Attenzione");
        platform::SetFocus(hBad);
        return false;
    }

    PrintChoice& oChoice_;
    int nPages_;
    std::vector<std::string> aNames_;
    ui::TGet* oFrom_ = nullptr;
    ui::TGet* oTo_ = nullptr;
    ui::TGet* oCopies_ = nullptr;
};

}  // namespace

int printPageRange(HDC hTarget, const TPrinter& oJob, int nFrom, int nTo, int nCopies,
                   const std::function<void(int nPage)>& announce)
{
    DOCINFOA info;
    info.lpszDocName = oJob.cDocument.c_str();
    // The pages form one document named after the job. If StartDocA fails, nothing prints and 0 is
    // answered.
    if (StartDocA(hTarget, &info) <= 0) return 0;
    int nPrinted = 0;
    for (int nCopy = 0; nCopy < nCopies; ++nCopy) {
        // Copies repeat the whole range: from 2 to 3 with 2 copies prints 2, 3, 2, 3 and answers
        // 4.
        for (int n = nFrom; n <= nTo; ++n) {
            if (announce) announce(n);
            StartPage(hTarget);
            // Pages are numbered from 1 into aMeta, so the range must lie within the recorded
            // pages. The job's resolution is the source size the page is scaled from.
            playRecordedPage(hTarget, oJob.aMeta[std::size_t(n - 1)], oJob.nHorzRes(), oJob.nVertRes());
            EndPage(hTarget);
            ++nPrinted;
        }
    }
    EndDoc(hTarget);
    return nPrinted;
}

void TPreview::Print()
{
    // The box starts on the preview's printer with the range 1 to the last page.
    PrintChoice oChoice;
    oChoice.cPrn = oDevice->cModel;
    oChoice.nEnd = nPages();
    PrintBox oBox(oChoice, nPages());
    ui::DialogArgs args;
    args.cResName = "PRINT";
    args.oWnd = oWnd_.get();
    oBox.New(args);
    oBox.Define();
    ui::DialogActivateArgs act;
    // When the box shows, it is moved 50 pixels right of and below the preview's top-left corner,
    // keeping its size, and then filled.
    act.bInit = [&](ui::TWindow& self) -> std::optional<bool> {
        RECT rc{};
        GetWindowRect(oWnd_->hWnd, &rc);
        SetWindowPos(self.hWnd, nullptr, rc.left + 50, rc.top + 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        oBox.Fill();
        return std::nullopt;
    };
    oBox.Activate(act);
    // Only an LRESULT result equal to IDOK prints; cancelling or any other result returns without
    // printing.
    if (!std::holds_alternative<LRESULT>(oBox.nResult) || std::get<LRESULT>(oBox.nResult) != IDOK) return;

    lib::userPrompt().openWait("Stampa in corso...", "Attenzione");
    const bool lOther = oChoice.cPrn != oDevice->cModel;
    // Another printer gets a context made from its name, which is deleted afterwards. The
    // preview's own printer uses the job's context, which is left open. If no context can be made,
    // nothing prints, but the wait box still closes.
    HDC hTarget = lOther ? PRINTERDCFROMNAME(oChoice.cPrn) : oDevice->hDC;
    // Option 1 gives 1 to the last page, option 2 gives the shown page alone, option 3 gives nSta
    // to nEnd. Example: 5 pages with page 3 shown and option 2 gives 3 to 3.
    const int nFrom = oChoice.nOpt == 1 ? 1 : oChoice.nOpt == 2 ? nPage : oChoice.nSta;
    const int nTo = oChoice.nOpt == 1 ? nPages() : oChoice.nOpt == 2 ? nPage : oChoice.nEnd;
    if (hTarget)
        printPageRange(hTarget, *oDevice, nFrom, nTo, oChoice.nCop, [](int n) {
            // The wait box text is replaced before each page, copies included.
            lib::userPrompt().openWait("Stampa della pagina " + std::to_string(n) + "...", "Attenzione");
        });
    if (lOther && hTarget) DeleteDC(hTarget);
    lib::userPrompt().closeWait();
}

}  // namespace print
