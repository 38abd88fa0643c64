// File and font choosers over Qt's own (not the desktop's) dialogs, so that they behave the
// same everywhere and tests can answer them; the printer set-up is a template dialog of ours.
#include "platform/gui/dialog_common.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <array>
#include <cstring>

#include "platform/gui/detail/cp1252.h"
#include "platform/gui/dialog_box.h"
#include "platform/gui/gdi_objects.h"
#include "platform/gui/detail/gdi_qt.h"
#include "platform/gui/detail/win_loop.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

// Maps an owner handle to the Qt frame of its window's root so the dialog is parented there; an
// unknown or null handle gives a dialog with no parent.
QWidget* ownerWidget(HWND owner) {
    Window* w = windowFromHandle(owner);
    return w ? w->root()->frame.data() : nullptr;
}

// "Desc\0*.a;*.b\0..." as Qt's "Desc (*.a *.b)" filters.
QStringList nameFilters(const std::string& filter) {
    QStringList out;
    std::size_t at = 0;
    // Each pass takes one description and its pattern list, e.g. "Text\0*.txt;*.log\0" gives "Text
    // (*.txt *.log)"; a description with no zero after it is dropped, and a last pattern list with
    // no closing zero runs to the end of the string.
    while (at < filter.size()) {
        const std::size_t descEnd = filter.find('\0', at);
        if (descEnd == std::string::npos) break;
        const std::size_t patEnd = filter.find('\0', descEnd + 1);
        const std::string desc = filter.substr(at, descEnd - at);
        const std::string patterns = filter.substr(descEnd + 1, (patEnd == std::string::npos ? filter.size() : patEnd) - descEnd - 1);
        out << fromCp1252(desc) + QStringLiteral(" (") + fromCp1252(patterns).replace(QChar(';'), QChar(' ')) + QChar(')');
        if (patEnd == std::string::npos) break;
        at = patEnd + 1;
    }
    return out;
}

// Shared by the open and save choosers; ofn is written only when the user accepts with at least
// one file, so a cancel leaves lpstrFile, nFilterIndex and files as they were.
bool runFileDialog(OPENFILENAME* ofn, bool save) {
    if (!ofn) return false;
    QFileDialog d(ownerWidget(ofn->hwndOwner), fromCp1252(ofn->lpstrTitle), fromCp1252(ofn->lpstrInitialDir));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Several files can be picked only when opening with OFN_ALLOWMULTISELECT; saving always asks
    // for one name, which need not exist yet.
    const bool multiple = !save && (ofn->Flags & OFN_ALLOWMULTISELECT);
    d.setFileMode(save ? QFileDialog::AnyFile
                  : multiple ? QFileDialog::ExistingFiles
                  : (ofn->Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt asks before overwriting unless told not to, so the prompt is turned off unless the caller
    // set OFN_OVERWRITEPROMPT.
    d.setOption(QFileDialog::DontConfirmOverwrite, !(ofn->Flags & OFN_OVERWRITEPROMPT));
    d.setOption(QFileDialog::ReadOnly, false);
    const QStringList filters = nameFilters(ofn->lpstrFilter);
    if (!filters.isEmpty()) {
        d.setNameFilters(filters);
        // nFilterIndex is 1-based and clamped into range: 0 picks the first filter, and 5 with two
        // filters picks the second.
        const int index = std::clamp(int(ofn->nFilterIndex), 1, int(filters.size())) - 1;
        d.selectNameFilter(filters[index]);
    }
    if (!ofn->lpstrDefExt.empty()) d.setDefaultSuffix(fromCp1252(ofn->lpstrDefExt));
    if (!ofn->lpstrFile.empty()) d.selectFile(fromCp1252(ofn->lpstrFile));
    int answer = QDialog::Rejected;
    runNativeLoop([&] { answer = d.exec(); });
    if (answer != QDialog::Accepted || d.selectedFiles().isEmpty()) return false;
    const QStringList chosen = d.selectedFiles();
    ofn->lpstrFile = toCp1252(chosen.front());
    // indexOf gives -1 when no filters were set, so nFilterIndex comes back as 0 in that case.
    ofn->nFilterIndex = DWORD(filters.indexOf(d.selectedNameFilter()) + 1);
    ofn->files.clear();
    // In multi-select mode files holds the folder of the first chosen file followed by each bare
    // file name; otherwise it is left empty.
    if (multiple) {
        ofn->files.push_back(toCp1252(QFileInfo(chosen.front()).absolutePath()));
        for (const QString& f : chosen) ofn->files.push_back(toCp1252(QFileInfo(f).fileName()));
    }
    return true;
}

// The printer set-up dialog's controls and the paper sizes it offers.
constexpr int kPrinter = 102, kPaper = 104, kPortrait = 106, kLandscape = 107;
struct Paper {
    const char* name;
    short code;
};
// The order here is the paper combo's order, so a combo index maps straight to a paper code.
constexpr std::array<Paper, 4> kPapers = {{{"A4", DMPAPER_A4}, {"A3", DMPAPER_A3}, {"Letter", DMPAPER_LETTER}, {"Legal", DMPAPER_LEGAL}}};

// Dialog procedure of the PRINTSETUP template; the PRINTDLG pointer arrives in lParam with
// WM_INITDIALOG and is kept in the window's user data for later messages, so pd is null for any
// message before that one.
LRESULT printSetupProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* pd = reinterpret_cast<PRINTDLG*>(GetWindowLong(dlg, GWL_USERDATA));
    if (msg == WM_INITDIALOG) {
        pd = reinterpret_cast<PRINTDLG*>(lParam);
        SetWindowLong(dlg, GWL_USERDATA, lParam);
        const std::vector<std::string> names = printerNames();
        // An empty device name means the default printer is shown.
        std::string current = pd->devMode.dmDeviceName[0] ? pd->devMode.dmDeviceName : defaultPrinterName();
        for (const std::string& n : names) SendDlgItemMessage(dlg, kPrinter, CB_ADDSTRING, 0, LPARAM(n.c_str()));
        const LRESULT at = SendDlgItemMessage(dlg, kPrinter, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(current.c_str()));
        // A name not in the list makes CB_FINDSTRINGEXACT answer a negative value, and the first
        // printer is selected instead.
        SendDlgItemMessage(dlg, kPrinter, CB_SETCURSEL, at < 0 ? 0 : WPARAM(at), 0);
        for (std::size_t i = 0; i < kPapers.size(); ++i) {
            SendDlgItemMessage(dlg, kPaper, CB_ADDSTRING, 0, LPARAM(kPapers[i].name));
            // A paper code that is not in kPapers leaves the paper combo with no selection.
            if (kPapers[i].code == pd->devMode.dmPaperSize) SendDlgItemMessage(dlg, kPaper, CB_SETCURSEL, i, 0);
        }
        // Any orientation other than landscape is shown as portrait.
        CheckRadioButton(dlg, kPortrait, kLandscape,
                         pd->devMode.dmOrientation == DMORIENT_LANDSCAPE ? kLandscape : kPortrait);
        return 1;
    }
    // OK and Cancel both close the box with their own id as the result; only OK writes back into
    // pd.
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        if (LOWORD(wParam) == IDOK && pd) {
            const std::string printer = GetDlgItemText(dlg, kPrinter);
            // Zero-filling first and copying one byte short of the buffer keeps the name
            // terminated even when it is truncated.
            std::memset(pd->devMode.dmDeviceName, 0, sizeof pd->devMode.dmDeviceName);
            std::strncpy(pd->devMode.dmDeviceName, printer.c_str(), sizeof pd->devMode.dmDeviceName - 1);
            const LRESULT paper = SendDlgItemMessage(dlg, kPaper, CB_GETCURSEL, 0, 0);
            // With no paper selected the combo answers a negative index and the previous paper
            // code stays.
            if (paper >= 0 && std::size_t(paper) < kPapers.size()) pd->devMode.dmPaperSize = kPapers[std::size_t(paper)].code;
            pd->devMode.dmOrientation = IsDlgButtonChecked(dlg, kLandscape) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        }
        EndDialog(dlg, LOWORD(wParam));
        return 1;
    }
    return 0;
}

}  // namespace

bool GetOpenFileName(OPENFILENAME* ofn) { return runFileDialog(ofn, false); }
bool GetSaveFileName(OPENFILENAME* ofn) { return runFileDialog(ofn, true); }

// Returns false without touching lpLogFont when there is no structure, no LOGFONTA, or the user
// cancels.
bool ChooseFont(CHOOSEFONT* cf) {
    if (!cf || !cf->lpLogFont) return false;
    QFont initial;
    // The starting font comes from round-tripping the LOGFONTA through a font handle, which is
    // deleted once qtFont has read it.
    if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
        HFONT h = CreateFontIndirectA(cf->lpLogFont);
        initial = qtFont(h);
        DeleteObject(h);
    }
    QFontDialog d(initial, ownerWidget(cf->hwndOwner));
    d.setOption(QFontDialog::DontUseNativeDialog);
    int answer = QDialog::Rejected;
    runNativeLoop([&] { answer = d.exec(); });
    if (answer != QDialog::Accepted) return false;
    const QFont f = d.selectedFont();
    const QFontInfo info(f);
    LOGFONTA& lf = *cf->lpLogFont;
    // Points on a 96-pixel-per-inch screen, as the character height (negative).
    const double points = f.pointSizeF() > 0 ? f.pointSizeF() : info.pixelSize() * 72.0 / 96.0;
    // Rounded to the nearest pixel: 15 points gives 15 * 96 / 72 = 20, so lfHeight becomes -20.
    lf.lfHeight = -LONG(points * 96.0 / 72.0 + 0.5);
    // Only two weights come back: 700 when the chosen font is bold, 400 otherwise.
    lf.lfWeight = f.bold() ? 700 : 400;
    lf.lfItalic = f.italic();
    lf.lfUnderline = f.underline();
    lf.lfStrikeOut = f.strikeOut();
    const std::string face = toCp1252(f.family());
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::strncpy(lf.lfFaceName, face.c_str(), sizeof lf.lfFaceName - 1);
    // Tenths of a point, rounded: 15 points gives 150 and 10.5 points gives 105.
    cf->iPointSize = int(points * 10 + 0.5);
    return true;
}

bool printSetupDialog(PRINTDLG* pd) {
    if (!pd) return false;
    // True only when the box was closed with IDOK.
    return DialogBoxParam("PRINTSETUP", pd->hwndOwner, printSetupProc, LPARAM(pd)) == IDOK;
}

}  // namespace platform
