// Fonts: a logical font record becomes a QFont sized in logical units, with missing Windows faces
// replaced by metric-compatible ones, and the seven stock fonts.
#include <QFontInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/gui/gdi_objects.h"
#include "platform/gui/detail/gdi_state.h"

namespace platform {
namespace {

constexpr int kDefaultCellHeight = 16;  // what height 0 asks for
constexpr int kReferencePixels = 256;   // size at which a face's cell-to-em ratio is measured

// Uppercases only ASCII letters, so face names compare case-insensitively. A null pointer becomes
// an empty string.
std::string upper(const char* s)
{
    std::string out(s ? s : "");
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

// Maps face names to installed metric-compatible families through a case-insensitive exact match.
// Names not in the table are passed on unchanged for the font system to match.
QString substituteFace(const char* face)
{
    struct Substitute {
        const char* windows;
        const char* here;
    };
    static const Substitute table[] = {
        {"", "Liberation Sans"},
        {"MS SANS SERIF", "Liberation Sans"},
        {"MS SHELL DLG", "Liberation Sans"},
        {"MS SHELL DLG 2", "Liberation Sans"},
        {"ARIAL", "Liberation Sans"},
        {"SEGOE UI", "Liberation Sans"},
        {"TAHOMA", "Liberation Sans"},
        {"VERDANA", "Liberation Sans"},
        {"SYSTEM", "Liberation Sans"},
        {"HELVETICA", "Liberation Sans"},
        {"TIMES NEW ROMAN", "Liberation Serif"},
        {"MS SERIF", "Liberation Serif"},
        {"COURIER NEW", "Liberation Mono"},
        {"COURIER", "Liberation Mono"},
        {"TERMINAL", "Liberation Mono"},
        {"FIXEDSYS", "Liberation Mono"},
        {"LUCIDA CONSOLE", "Liberation Mono"},
        {"CONSOLAS", "Liberation Mono"},
    };
    const std::string key = upper(face);
    for (const auto& s : table)
        if (key == s.windows) return QString::fromLatin1(s.here);
    return QString::fromLatin1(face);
}

// Pixel size of the em for a requested height: negative is the character height (the em),
// positive the whole cell (ascent plus descent).
int emPixels(const QFont& base, LONG height)
{
    if (height < 0) return std::max(1, int(-height));
    const int cell = height == 0 ? kDefaultCellHeight : int(height);
    QFont probe(base);
    probe.setPixelSize(kReferencePixels);
    QFontMetricsF m(probe);
    const double cellPerEm = (m.ascent() + m.descent()) / kReferencePixels;
    return std::max(1, int(std::lround(cell / cellPerEm)));
}

QFont qtFontFor(const LOGFONTA& l)
{
    QFont f(substituteFace(l.lfFaceName));
    f.setHintingPreference(QFont::PreferNoHinting);  // the same advances on screen, page and PDF
    f.setKerning(false);                              // text width is the sum of its characters
    // Only the low two bits of lfPitchAndFamily hold the pitch.
    if ((l.lfPitchAndFamily & 3) == FIXED_PITCH) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::Monospace);
    }
    // A weight of 0 means normal, and other weights are held to the 100..900 range the font weight
    // enum accepts.
    f.setWeight(QFont::Weight(std::clamp(l.lfWeight == 0 ? FW_NORMAL : int(l.lfWeight), 100, 900)));
    f.setItalic(l.lfItalic != 0);
    f.setUnderline(l.lfUnderline != 0);
    f.setStrikeOut(l.lfStrikeOut != 0);
    // The size is set after face, pitch and weight because emPixels measures the font as
    // configured so far.
    f.setPixelSize(emPixels(f, l.lfHeight));
    // A positive lfWidth becomes a stretch percentage against the natural average width: 14 wanted
    // against 7 natural gives 200. Zero or negative widths keep the natural width.
    if (l.lfWidth > 0) {
        const double natural = QFontMetricsF(f).averageCharWidth();
        if (natural > 0) f.setStretch(std::clamp(int(std::lround(100.0 * l.lfWidth / natural)), 1, 4000));
    }
    return f;
}

LOGFONTA logFont(LONG height, LONG weight, BYTE charSet, BYTE pitch, const char* face)
{
    LOGFONTA l;
    l.lfHeight = height;
    l.lfWeight = weight;
    l.lfCharSet = charSet;
    l.lfPitchAndFamily = pitch;
    // At most LF_FACESIZE - 1 characters are copied, so a long name is cut short.
    std::strncpy(l.lfFaceName, face, LF_FACESIZE - 1);
    return l;
}

}  // namespace

// Ascent and descent are rounded up to whole pixels, so a cell built from them is never shorter
// than the measured glyphs.
Font::Font(const LOGFONTA& l) : GdiObject(Kind::Font), log(l), qfont(qtFontFor(l)), metrics(qfont)
{
    // Forces termination even when the record's name fills all LF_FACESIZE bytes.
    log.lfFaceName[LF_FACESIZE - 1] = 0;
    ascent = int(std::ceil(metrics.ascent()));
    descent = int(std::ceil(metrics.descent()));
}

// Each stock font is built once on first use and flagged stock. Any index not listed falls to the
// bold system font.
Font* stockFont(int index)
{
    auto make = [](const LOGFONTA& l) {
        auto* f = new Font(l);
        f->stock = true;
        return f;
    };
    static Font* oemFixed = make(logFont(12, FW_NORMAL, OEM_CHARSET, FIXED_PITCH, "Terminal"));
    static Font* ansiFixed = make(logFont(13, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH, "Courier"));
    static Font* ansiVar = make(logFont(13, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH, "MS Sans Serif"));
    static Font* system = make(logFont(16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH, "System"));
    static Font* systemFixed = make(logFont(15, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH, "Fixedsys"));
    static Font* gui = make(logFont(-11, FW_NORMAL, DEFAULT_CHARSET, VARIABLE_PITCH, "MS Shell Dlg"));
    switch (index) {
        case OEM_FIXED_FONT: return oemFixed;
        case ANSI_FIXED_FONT: return ansiFixed;
        case ANSI_VAR_FONT: return ansiVar;
        case SYSTEM_FIXED_FONT: return systemFixed;
        case DEFAULT_GUI_FONT: return gui;
        default: return system;  // SYSTEM_FONT and DEVICE_DEFAULT_FONT
    }
}

// Flag arguments collapse to 0 or 1 and the other numeric arguments are narrowed to bytes. A null
// face leaves the name field uncopied.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const char* face)
{
    LOGFONTA l;
    l.lfHeight = height;
    l.lfWidth = width;
    l.lfEscapement = escapement;
    l.lfOrientation = orientation;
    l.lfWeight = weight;
    l.lfItalic = BYTE(italic != 0);
    l.lfUnderline = BYTE(underline != 0);
    l.lfStrikeOut = BYTE(strikeOut != 0);
    l.lfCharSet = BYTE(charSet);
    l.lfOutPrecision = BYTE(outPrecision);
    l.lfClipPrecision = BYTE(clipPrecision);
    l.lfQuality = BYTE(quality);
    l.lfPitchAndFamily = BYTE(pitchAndFamily);
    if (face) std::strncpy(l.lfFaceName, face, LF_FACESIZE - 1);
    return handleOf(new Font(l));
}

// A null record yields a null handle instead of a font.
HFONT CreateFontIndirectA(const LOGFONTA* font) { return font ? handleOf(new Font(*font)) : nullptr; }

}  // namespace platform
