// TFont: a font the framework draws with, for the screen or for a printer. It makes the platform
// font from its description (or takes a stock font by its name, or one the user picks in the font
// dialog) and releases it in End. Windows share font objects; a window ends one only when its
// lDestroy flag says the window made it.
#pragma once

#include <optional>
#include <string>

#include "platform/gui/gdi_defs.h"

namespace ui {

// What a platform font says of itself: its description and the metrics of its cell.
struct FontInfo {
    int nHeight = 0;
    int nWidth = 0;
    bool lBold = false;
    std::string cFaceName;
    int nAscent = 0;
    int nDescent = 0;
    int nInternalLeading = 0;
    int nExternalLeading = 0;
    int nCharSet = 0;
};
// Reads a font's description and cell metrics (the metrics as the screen measures them).
FontInfo GETFONTINFO(platform::HFONT hFont);

// The face every framework default uses.
std::string GETSYSFONT();

class TFont {
public:
    // The arguments in the order the framework passes them. A device context (a printer's) takes
    // the height in points for that device; with lPoints and no width the height is taken in
    // points for the screen. A face naming a stock font ("ANSI_VAR_FONT" ...) takes that font
    // whatever the other values say. With lChoose the font dialog supplies every value.
    explicit TFont(std::string cFaceName = "SYSTEM_FONT", int nWidth = 0, int nHeight = 14, bool lChoose = false,
                   bool lBold = false, int nEscapement = 0, int nOrientation = 0, int nWeight = 0,
                   bool lItalic = false, bool lUnderline = false, bool lStrikeOut = false,
                   std::optional<int> nCharSet = std::nullopt, int nOutPrecision = 0, int nClipPrecision = 0,
                   int nQuality = 0, platform::HDC oDevice = nullptr, int nPitchFamily = 0, bool lPoints = false);
    // Stands for a font that already exists (a dialog's own font): its description is read back
    // with GETFONTINFO and the handle stays its owner's unless End is called.
    static TFont FromHandle(platform::HFONT hFont);

    // Releases a font it made itself.
    ~TFont();
    TFont(TFont&& other) noexcept;
    TFont& operator=(TFont&&) = delete;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    // Deletes the platform font; hFont becomes null.
    void End();

    // The requested height without its sign; _nHeight changes the request, not the font made.
    int nHeight() const { return nInpHeight < 0 ? -nInpHeight : nInpHeight; }
    void _nHeight(int n) { nInpHeight = n; }

    // The character set new fonts take when none is given.
    static inline int nDefaultCharSet = platform::ANSI_CHARSET;

    bool lDestroy = false;
    std::string cFaceName;
    int nInpHeight = 0;  // negative: character height, as the platform takes it
    int nInpWidth = 0;
    int nEscapement = 0;
    int nOrientation = 0;
    int nWeight = 0;
    int nAscent = 0;
    int nDescent = 0;
    int nInternalLeading = 0;
    int nExternalLeading = 0;
    bool lBold = false;
    bool lItalic = false;
    bool lUnderline = false;
    bool lStrikeOut = false;
    int nCharSet = 0;
    int nOutPrecision = 0;
    int nClipPrecision = 0;
    int nQuality = 0;
    int nPitchFamily = 0;
    platform::HFONT hFont = nullptr;
    platform::HDC oDevice = nullptr;  // the printer's context the font was made for
    bool lChoose = false;             // the user picked the font in the font dialog

private:
    struct Wrapped {};
    explicit TFont(Wrapped) {}
    void ReadInfo();
    bool ownsHandle_ = false;  // made here, so released on destruction too
};

}  // namespace ui
