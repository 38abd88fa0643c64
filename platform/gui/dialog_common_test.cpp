// The common dialogs answered by a queued action on the real dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/gui/detail/cp1252.h"
#include "platform/gui/dialog_common.h"
#include "platform/gui/gui_test_support.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

using namespace std::string_literals;

// Queues act for the next pass of the event loop, which happens inside the dialog's exec; act runs
// only if the active modal widget is a Dialog, otherwise nothing answers and the dialog stays
// open.
template <class Dialog>
void answerLater(std::function<void(Dialog*)> act) {
    QTimer::singleShot(0, [act] {
        if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) act(d);
    });
}

TEST(CommonDialogs, TheOpenDialogOffersTheFiltersAndAnswersThePathAndFilterChosen) {
    testing::application();
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("backup.zip"));
    QFile(zip).open(QIODevice::WriteOnly);
    OPENFILENAME ofn;
    // The s suffix keeps the embedded zero bytes; a plain character literal would end the string
    // at the first one.
    ofn.lpstrFilter = "File ZIP (*.zip)\0*.zip\0Tutti i file (*.*)\0*.*\0"s;
    ofn.nFilterIndex = 1;
    ofn.lpstrInitialDir = toCp1252(dir.path());
    ofn.lpstrTitle = "Ripristino";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    QStringList filters;
    QString title;
    answerLater<QFileDialog>([&](QFileDialog* d) {
        filters = d->nameFilters();
        title = d->windowTitle();
        d->selectNameFilter(filters.value(1));
        d->selectFile(zip);
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(GetOpenFileName(&ofn));
    // Each description already carries its patterns, so the conversion appends them a second time.
    EXPECT_EQ(filters, (QStringList{"File ZIP (*.zip) (*.zip)", "Tutti i file (*.*) (*.*)"}));
    EXPECT_EQ(title, QStringLiteral("Ripristino"));
    EXPECT_EQ(ofn.lpstrFile, toCp1252(zip));
    // Choosing the second filter inside the dialog comes back 1-based as 2.
    EXPECT_EQ(ofn.nFilterIndex, 2u);
}

TEST(CommonDialogs, ACancelledSaveDialogAnswersFalseAndLeavesTheName) {
    testing::application();
    OPENFILENAME ofn;
    ofn.lpstrFile = "Interventi.pdf";
    answerLater<QFileDialog>([](QFileDialog* d) { d->reject(); });
    // runFileDialog writes back only on acceptance, so the rejected dialog must leave the initial
    // name in place.
    EXPECT_FALSE(GetSaveFileName(&ofn));
    EXPECT_EQ(ofn.lpstrFile, "Interventi.pdf");
}

TEST(CommonDialogs, TheFontChooserStartsFromTheGivenFontAndFillsTheChosenOne) {
    testing::application();
    LOGFONTA lf;
    lf.lfHeight = -16;
    std::strcpy(lf.lfFaceName, "Arial");
    CHOOSEFONT cf;
    cf.lpLogFont = &lf;
    // CF_INITTOLOGFONTSTRUCT makes the dialog start from lf instead of a default font.
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    QFont initial;
    answerLater<QFontDialog>([&](QFontDialog* d) {
        initial = d->currentFont();
        QFont chosen(QStringLiteral("Liberation Serif"));
        chosen.setPointSize(15);
        chosen.setBold(true);
        chosen.setItalic(true);
        d->setCurrentFont(chosen);
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(ChooseFont(&cf));
    EXPECT_EQ(initial.family(), QStringLiteral("Liberation Sans"));  // Arial is shown as its substitute
    EXPECT_EQ(std::string(lf.lfFaceName), "Liberation Serif");
    EXPECT_EQ(lf.lfHeight, -20);  // 15 points at 96 pixels per inch
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    // 15 points expressed in tenths of a point.
    EXPECT_EQ(cf.iPointSize, 150);
}

TEST(CommonDialogs, ThePrintSetupShowsTheCurrentChoiceAndAnswersTheNewOne) {
    testing::application();
    PRINTDLG pd;
    std::strcpy(pd.devMode.dmDeviceName, kPdfPrinterName);
    pd.devMode.dmPaperSize = DMPAPER_A4;
    std::string shownPrinter, shownPaper;
    // The set-up box is driven through its control ids: 102 is the printer, 104 the paper and 107
    // landscape, as in dialog_common.cpp.
    QTimer::singleShot(0, [&] {
        // Waits until the dialog is the active window before reading its controls.
        EXPECT_TRUE(testing::settle([] { return GetClassName(GetActiveWindow()) == "#32770"; }));
        HWND dlg = GetActiveWindow();
        shownPrinter = GetDlgItemText(dlg, 102);
        shownPaper = GetDlgItemText(dlg, 104);
        // Index 1 of the paper combo is A3, the second entry of kPapers.
        SendDlgItemMessage(dlg, 104, CB_SETCURSEL, 1, 0);
        SendDlgItemMessage(dlg, 107, BM_CLICK, 0, 0);
        // Sending IDOK directly runs the same write-back as pressing the OK button.
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    ASSERT_TRUE(printSetupDialog(&pd));
    EXPECT_EQ(shownPrinter, kPdfPrinterName);
    EXPECT_EQ(shownPaper, "A4");
    EXPECT_EQ(std::string(pd.devMode.dmDeviceName), kPdfPrinterName);
    EXPECT_EQ(pd.devMode.dmPaperSize, DMPAPER_A3);
    EXPECT_EQ(pd.devMode.dmOrientation, DMORIENT_LANDSCAPE);
}

}  // namespace
}  // namespace platform
