// The program's printer selection and the printer wrappers (see printer_selection.h).
#include "print/printer_selection.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/gdi_dc.h"
#include "platform/gui/metafile_pages.h"
#include "platform/gui/win_window.h"
#include "platform/profile.h"
#include "platform/system_profile.h"

namespace print {
namespace {

// The set-up every job uses. lMade records whether the system's default printer name has been
// copied into mode yet.
struct Selection {
    bool lMade = false;
    platform::DEVMODEA mode;
};

Selection& selection()
{
    // Built on the first call and kept for the program's life, so changes made by PRINTERSETUP or
    // PRNLANDSCAPE reach every later job. strncpy copies at most the field's size minus one
    // characters, so a longer printer name is cut short.
    static Selection s;
    if (!s.lMade) {
        const std::string name = platform::defaultPrinterName();
        std::strncpy(s.mode.dmDeviceName, name.c_str(), sizeof s.mode.dmDeviceName - 1);
        s.lMade = true;
    }
    return s;
}

}  // namespace

HDC GETPRINTDEFAULT()
{
    const Selection& s = selection();
    return platform::CreateDCA(nullptr, s.mode.dmDeviceName, nullptr, &s.mode);
}

HDC PRINTERDCFROMNAME(const std::string& cDevice)
{
    // Works on a copy, so naming another printer here leaves the selection unchanged. The name
    // field is zeroed first so a shorter name keeps no trailing characters of the selected one.
    platform::DEVMODEA mode = selection().mode;
    std::memset(mode.dmDeviceName, 0, sizeof mode.dmDeviceName);
    std::strncpy(mode.dmDeviceName, cDevice.c_str(), sizeof mode.dmDeviceName - 1);
    return platform::CreateDCA(nullptr, cDevice.c_str(), nullptr, &mode);
}

HDC PRINTERSETUP(HWND hWndOwner)
{
    platform::PRINTDLG pd;
    pd.hwndOwner = hWndOwner ? hWndOwner : platform::GetActiveWindow();
    pd.devMode = selection().mode;
    // A cancelled box returns before the selection is touched.
    if (!platform::printSetupDialog(&pd)) return nullptr;
    // The selection takes the box's set-up before GETPRINTDEFAULT, which builds the new context
    // from it.
    selection().mode = pd.devMode;
    return GETPRINTDEFAULT();
}

bool PSETUP()
{
    // Only the confirmation matters here, so the context is released at once.
    HDC hDC = PRINTERSETUP();
    if (!hDC) return false;
    platform::DeleteDC(hDC);
    return true;
}

std::string PRNGETNAME() { return selection().mode.dmDeviceName; }

void PRNLANDSCAPE() { selection().mode.dmOrientation = platform::DMORIENT_LANDSCAPE; }
void PRNPORTRAIT() { selection().mode.dmOrientation = platform::DMORIENT_PORTRAIT; }
int PRNGETORIENTATION() { return selection().mode.dmOrientation; }

PrinterOffset PRNOFFSET(HDC hDC)
{
    return {platform::GetDeviceCaps(hDC, platform::PHYSICALOFFSETX),
            platform::GetDeviceCaps(hDC, platform::PHYSICALOFFSETY)};
}

std::vector<std::string> ADEVNAMES()
{
    // Called only for its effect on the profile. Its result is discarded.
    platform::printerNames();  // brings the profile's list up to date
    std::vector<std::string> names = platform::profileKeys(platform::kDevicesSection, platform::systemProfileFile());
    // The empty entry is added before sorting, and an empty string sorts before any non-empty
    // name, so it comes first.
    names.emplace_back();
    std::sort(names.begin(), names.end());
    return names;
}

void playRecordedPage(HDC hTarget, const std::string& cPageFile, int nWidth, int nHeight)
{
    platform::HENHMETAFILE hMeta = platform::GetEnhMetaFileA(cPageFile.c_str());
    if (!hMeta) return;
    platform::ENHMETAHEADER header{};
    platform::GetEnhMetaFileHeader(hMeta, sizeof header, &header);
    // The page's mapping state is saved and restored so the scaling set below does not reach later
    // drawing on the same page.
    const int saved = platform::SaveDC(hTarget);
    platform::SetMapMode(hTarget, platform::MM_ANISOTROPIC);
    platform::SetWindowExtEx(hTarget, nWidth, nHeight, nullptr);
    // Anisotropic mapping scales each axis separately. For example, a 2400 x 3400 recording on a
    // target 4800 pixels wide and 6800 high maps each recorded pixel to 2 x 2 target pixels.
    platform::SetViewportExtEx(hTarget, platform::GetDeviceCaps(hTarget, platform::HORZRES),
                               platform::GetDeviceCaps(hTarget, platform::VERTRES), nullptr);
    platform::PlayEnhMetaFile(hTarget, hMeta, &header.rclBounds);
    platform::RestoreDC(hTarget, saved);
    platform::DeleteEnhMetaFile(hMeta);
}

}  // namespace print
