// TFont: making, describing and releasing the framework's fonts.
#include "ui/font.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/gui/dialog_common.h"
#include "platform/gui/gdi.h"
#include "platform/gui/win_paint.h"
#include "platform/gui/win_window.h"
#include "ui/resource_names.h"

namespace ui {

using namespace platform;

namespace {

// A face name that stands for a platform stock font instead of a real face.
struct StockFace {
    std::string_view name;
    int stockObject;
};
constexpr std::array<StockFace, 7> kStockFaces{{{"OEM_FIXED_FONT", OEM_FIXED_FONT},
                                                {"ANSI_FIXED_FONT", ANSI_FIXED_FONT},
                                                {"ANSI_VAR_FONT", ANSI_VAR_FONT},
                                                {"SYSTEM_FONT", SYSTEM_FONT},
                                                {"DEVICE_DEFAULT_FONT", DEVICE_DEFAULT_FONT},
                                                {"SYSTEM_FIXED_FONT", SYSTEM_FIXED_FONT},
                                                {"DEFAULT_GUI_FONT", DEFAULT_GUI_FONT}}};

// The stock object a face name stands for (compared in upper case), or -1.
int stockFontOf(const std::string& face)
{
    // Compared in upper case, so "ansi_var_font" and "Ansi_Var_Font" both find ANSI_VAR_FONT.
    const std::string upper = upperAscii(face);
    for (const StockFace& s : kStockFaces)
        if (upper == s.name) return s.stockObject;
    return -1;
}

// The screen's vertical dots per inch, used to turn a height in points into pixels for the screen.
int screenPixelsPerInch()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

}  // namespace

FontInfo GETFONTINFO(HFONT hFont)
{
    FontInfo info;
    LOGFONTA log;
    // With a null handle, or one GetObjectA cannot read, every field stays zero or empty.
    if (!hFont || !GetObjectA(hFont, sizeof log, &log)) return info;
    info.nHeight = log.lfHeight;
    info.nWidth = log.lfWidth;
    info.lBold = log.lfWeight >= FW_BOLD;
    info.cFaceName = log.lfFaceName;
    info.nCharSet = log.lfCharSet;
    HDC screen = GetDC(nullptr);
    // The metrics come from selecting the font into the screen's context; the previous object is
    // put back before the context is released.
    HGDIOBJ previous = SelectObject(screen, hFont);
    TEXTMETRICA metrics;
    if (GetTextMetricsA(screen, &metrics)) {
        info.nAscent = metrics.tmAscent;
        info.nDescent = metrics.tmDescent;
        info.nInternalLeading = metrics.tmInternalLeading;
        info.nExternalLeading = metrics.tmExternalLeading;
    }
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return info;
}

std::string GETSYSFONT() { return "Segoe UI"; }

TFont::TFont(std::string face, int width, int height, bool choose, bool bold, int escapement, int orientation,
             int weight, bool italic, bool underline, bool strikeOut, std::optional<int> charSet, int outPrecision,
             int clipPrecision, int quality, HDC device, int pitchFamily, bool points)
    : cFaceName(std::move(face)), nInpHeight(height), nInpWidth(width), nEscapement(escapement),
      nOrientation(orientation), nWeight(weight), lBold(bold), lItalic(italic), lUnderline(underline),
      lStrikeOut(strikeOut), nCharSet(charSet.value_or(nDefaultCharSet)), nOutPrecision(outPrecision),
      nClipPrecision(clipPrecision), nQuality(quality), nPitchFamily(pitchFamily), oDevice(device)
{
    // The dialog starts from the requested values; they are replaced only when the user confirms
    // with a non-empty face, so a cancelled dialog leaves the request as given.
    if (choose) {
        LOGFONTA log;
        log.lfHeight = nInpHeight;
        log.lfWidth = nInpWidth;
        log.lfWeight = nWeight | (lBold ? FW_BOLD : 0);
        log.lfItalic = lItalic;
        // At most LF_FACESIZE - 1 characters of the face are copied.
        std::strncpy(log.lfFaceName, cFaceName.c_str(), LF_FACESIZE - 1);
        CHOOSEFONT cf;
        cf.hwndOwner = GetActiveWindow();
        cf.lpLogFont = &log;
        cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
        lChoose = ChooseFont(&cf) && log.lfFaceName[0] != 0;
        if (lChoose) {
            cFaceName = log.lfFaceName;
            nInpHeight = log.lfHeight;
            nInpWidth = log.lfWidth;
            nEscapement = log.lfEscapement;
            nOrientation = log.lfOrientation;
            nWeight = log.lfWeight;
            lBold = log.lfWeight >= FW_BOLD;
            lItalic = log.lfItalic;
            lUnderline = log.lfUnderline;
            lStrikeOut = log.lfStrikeOut;
            nCharSet = log.lfCharSet;
            nOutPrecision = log.lfOutPrecision;
            nClipPrecision = log.lfClipPrecision;
            nQuality = log.lfQuality;
            nPitchFamily = log.lfPitchAndFamily;
        }
    }
    // Bold is ORed into the weight, so a weight of 0 with bold set gives FW_BOLD.
    if (lBold) nWeight |= FW_BOLD;
    // On a device the height is points times its dots per inch over 72, in integer arithmetic: 10
    // at 600 gives 83. On the screen, only without a width, the sign is dropped and the result
    // made negative as a character height: 9 at 96 gives -12, and -10 gives 13.33, rounded to -13.
    if (oDevice)
        nInpHeight = nInpHeight * GetDeviceCaps(oDevice, LOGPIXELSY) / 72;
    else if (points && nInpWidth == 0)
        nInpHeight = -int(std::lround(std::abs(nInpHeight) * screenPixelsPerInch() / 72.0));

    // A stock font is never owned, so the destructor leaves it; ReadInfo then replaces the
    // requested height, face, bold flag and character set with the stock font's own.
    if (const int stock = stockFontOf(cFaceName); stock >= 0) {
        hFont = reinterpret_cast<HFONT>(GetStockObject(stock));
        ReadInfo();
        return;
    }
    hFont = CreateFontA(nInpHeight, nInpWidth, nEscapement, nOrientation, nWeight, lItalic, lUnderline, lStrikeOut,
                        DWORD(nCharSet), DWORD(nOutPrecision), DWORD(nClipPrecision), DWORD(nQuality),
                        DWORD(nPitchFamily), cFaceName.c_str());
    // Ownership only when creation succeeded, so a failed font is never deleted.
    ownsHandle_ = hFont != nullptr;
    // Only the cell metrics are copied here; the description keeps the values requested, unlike
    // ReadInfo.
    const FontInfo info = GETFONTINFO(hFont);
    nAscent = info.nAscent;
    nDescent = info.nDescent;
    nInternalLeading = info.nInternalLeading;
    nExternalLeading = info.nExternalLeading;
}

TFont TFont::FromHandle(HFONT handle)
{
    // Built without a font of its own; ownsHandle_ stays false, so destruction leaves the handle
    // to its owner.
    TFont font{Wrapped{}};
    font.hFont = handle;
    font.ReadInfo();
    return font;
}

void TFont::ReadInfo()
{
    // Overwrites the description with what the handle reports, so the object matches the font
    // actually in use.
    const FontInfo info = GETFONTINFO(hFont);
    nInpHeight = info.nHeight;
    nInpWidth = info.nWidth;
    lBold = info.lBold;
    cFaceName = info.cFaceName;
    nAscent = info.nAscent;
    nDescent = info.nDescent;
    nInternalLeading = info.nInternalLeading;
    nExternalLeading = info.nExternalLeading;
    nCharSet = info.nCharSet;
}

TFont::TFont(TFont&& other) noexcept
    : lDestroy(other.lDestroy), cFaceName(std::move(other.cFaceName)), nInpHeight(other.nInpHeight),
      nInpWidth(other.nInpWidth), nEscapement(other.nEscapement), nOrientation(other.nOrientation),
      nWeight(other.nWeight), nAscent(other.nAscent), nDescent(other.nDescent),
      nInternalLeading(other.nInternalLeading), nExternalLeading(other.nExternalLeading), lBold(other.lBold),
      lItalic(other.lItalic), lUnderline(other.lUnderline), lStrikeOut(other.lStrikeOut),
      nCharSet(other.nCharSet), nOutPrecision(other.nOutPrecision), nClipPrecision(other.nClipPrecision),
      nQuality(other.nQuality), nPitchFamily(other.nPitchFamily), hFont(other.hFont), oDevice(other.oDevice),
      lChoose(other.lChoose), ownsHandle_(other.ownsHandle_)
{
    // The moved-from object loses the handle and the ownership, so only one object can delete the
    // font.
    other.hFont = nullptr;
    other.ownsHandle_ = false;
}

TFont::~TFont()
{
    // Fonts taken from stock or from FromHandle are not ended here.
    if (ownsHandle_) End();
}

void TFont::End()
{
    // Deletes whatever handle is held, owned or not, and then clears ownership so the destructor
    // does not delete it again.
    if (hFont) DeleteObject(hFont);
    hFont = nullptr;
    ownsHandle_ = false;
}

}  // namespace ui
