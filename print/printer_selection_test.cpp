// The program's printer selection: the installed printers as the print box lists them, the set-up
// box changing the printer every later job uses (answered with real clicks), and a cancelled box
// changing nothing.
#include "print/printer_selection.h"

#include <gtest/gtest.h>

#include "platform/gui/dialog_box.h"
#include "platform/gui/gdi_dc.h"
#include "platform/gui/win_window.h"
#include "print/print_test_support.h"

namespace print {
namespace {

using namespace print::testing;

TEST_F(PrintFixture, TheInstalledPrintersAreListedSortedAfterAnEmptyEntry)
{
    const std::vector<std::string> names = ADEVNAMES();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names.front(), "");
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_NE(std::find(names.begin(), names.end(), platform::kPdfPrinterName), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), PRNGETNAME()), names.end()) << "the selection is installed";
}

TEST_F(PrintFixture, TheSetUpBoxChangesThePrinterOfLaterJobsAndCancelChangesNothing)
{
    struct Case {
        int nButton;        // OK or Annulla
        bool lConfirmed;
        int nOrientation;   // what later jobs get
    };
    PRNPORTRAIT();
    for (const Case& c : {Case{platform::IDCANCEL, false, platform::DMORIENT_PORTRAIT},
                          Case{platform::IDOK, true, platform::DMORIENT_LANDSCAPE}}) {
        ui::testing::later([&] {
            const platform::HWND hBox = platform::GetActiveWindow();
            ui::testing::clickOn(platform::GetDlgItem(hBox, 107));  // Orizzontale
            ui::testing::clickOn(platform::GetDlgItem(hBox, c.nButton));
        });
        EXPECT_EQ(PSETUP(), c.lConfirmed);
        EXPECT_EQ(PRNGETORIENTATION(), c.nOrientation);
    }
    // A job opened now prints across the sheet.
    platform::HDC hDC = GETPRINTDEFAULT();
    ASSERT_NE(hDC, nullptr);
    EXPECT_GT(platform::GetDeviceCaps(hDC, platform::HORZRES), platform::GetDeviceCaps(hDC, platform::VERTRES));
    platform::DeleteDC(hDC);
    PRNPORTRAIT();
}

}  // namespace
}  // namespace print
