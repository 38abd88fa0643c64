// The gallery dialog: every standard control class made from the compiled GALLERY template,
// filled through its messages and grabbed offscreen to a PNG kept under the build folder
// (gallery_dialog.png) for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QSet>
#include <QImage>
#include <QTimer>

#include "platform/gui/dialog_box.h"
#include "platform/gui/dialog_template.h"
#include "platform/gui/gui_test_support.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"
#include "platform/gui/win_scroll.h"

namespace platform {
namespace {

QImage grabbed;

void fill(HWND dlg) {
    for (const char* item : {"Laser HP", "PDF incorporata", "Aghi Epson"})
        SendDlgItemMessage(dlg, 115, CB_ADDSTRING, 0, LPARAM(item));
    SendDlgItemMessage(dlg, 115, CB_SETCURSEL, 1, 0);
    for (const char* item : {"Filtro aria", "Pompa", "Guarnizione", "Cinghia", "Valvola", "Sensore"})
        SendDlgItemMessage(dlg, 117, LB_ADDSTRING, 0, LPARAM(item));
    SendDlgItemMessage(dlg, 117, LB_SETCURSEL, 2, 0);
    CheckDlgButton(dlg, 111, BST_CHECKED);
    CheckDlgButton(dlg, 112, BST_INDETERMINATE);
    CheckRadioButton(dlg, 113, 114, 114);
    SetScrollRange(GetDlgItem(dlg, 118), SB_CTL, 0, 100, false);
    SetScrollPos(GetDlgItem(dlg, 118), SB_CTL, 30, true);
    SetScrollRange(GetDlgItem(dlg, 119), SB_CTL, 0, 10, false);
    SetScrollPos(GetDlgItem(dlg, 119), SB_CTL, 7, true);
    SendDlgItemMessage(dlg, 120, PBM_SETRANGE, 0, MAKELPARAM(0, 200));
    SendDlgItemMessage(dlg, 120, PBM_SETPOS, 130, 0);
}

LRESULT galleryProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        fill(dlg);
        QTimer::singleShot(0, [dlg] {
            Window* w = windowFromHandle(dlg);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w->frame));
            grabbed = w->frame->grab().toImage();
            PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        return 1;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
        EndDialog(dlg, IDOK);
        return 1;
    }
    return 0;
}

TEST(GalleryDialog, EveryControlClassIsMadeFromTheTemplateAndRendersOffscreen) {
    testing::application();
    const DialogTemplate* t = findDialogResource("GALLERY");
    ASSERT_NE(t, nullptr);
    std::vector<std::string> classes;
    for (const DialogItem& item : t->items) classes.push_back(item.className);
    for (const char* c : {"STATIC", "EDIT", "BUTTON", "COMBOBOX", "LISTBOX", "SCROLLBAR", "msctls_progress32"})
        EXPECT_NE(std::find(classes.begin(), classes.end(), c), classes.end()) << c;

    EXPECT_EQ(DialogBoxParam("GALLERY", nullptr, galleryProc, 0), IDOK);
    ASSERT_FALSE(grabbed.isNull());
    // The client is 300 x 196 dialog units, well over the control area in pixels.
    EXPECT_GT(grabbed.width(), 400);
    EXPECT_GT(grabbed.height(), 250);
    // The picture is not one flat colour: controls were drawn.
    QSet<QRgb> colours;
    for (int y = 0; y < grabbed.height(); y += 3)
        for (int x = 0; x < grabbed.width(); x += 3) colours.insert(grabbed.pixel(x, y));
    EXPECT_GT(colours.size(), 20);
    const QString path = QDir(QStringLiteral(PALOMBRA_BUILD_DIR)).filePath(QStringLiteral("gallery_dialog.png"));
    EXPECT_TRUE(grabbed.save(path));
}

}  // namespace
}  // namespace platform
