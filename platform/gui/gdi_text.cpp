// Text: placement by alignment flags, opaque cells, justification, clipping and the rectangle
// layout of DrawTextA. Widths come from the font's own metrics, in logical units, so a page
// measured on one device lays out the same on another.
#include "platform/gui/gdi_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gui/detail/cp1252.h"
#include "platform/gui/detail/gdi_state.h"
#include "platform/gui/detail/text_mnemonic.h"

namespace platform {
namespace {

// Masking with TA_CENTER's two bits yields 0, 2 or 6, so the switches below can tell left, right
// and centre apart; masking with TA_BASELINE's bits likewise yields 0, 8 or 24.
constexpr UINT kHorizontalMask = TA_CENTER;  // TA_LEFT 0, TA_RIGHT 2, TA_CENTER 6
constexpr UINT kVerticalMask = TA_BASELINE;  // TA_TOP 0, TA_BOTTOM 8, TA_BASELINE 24
// Tab stops fall every eight characters of the expanded output.
constexpr int kTabColumns = 8;

// Decodes the bytes as code page 1252. A negative length means the text runs to its terminating
// NUL, and null text gives an empty string.
QString textOf(const char* text, int length)
{
    if (!text) return {};
    return fromCp1252(std::string_view(text, length < 0 ? std::strlen(text) : std::size_t(length)));
}

// Extra pixels for each blank of a justified run: the remainder goes to the first blanks.
int breakExtra(const DcAttributes& a, int breakIndex)
{
    // No breaks means no justification. For example, 7 extra pixels over 2 breaks gives a base of
    // 3 and a remainder of 1, so blank 0 gets 4 and blank 1 gets 3, for 7 in all.
    if (a.justifyBreaks <= 0) return 0;
    const int base = a.justifyExtra / a.justifyBreaks;
    return base + (breakIndex < a.justifyExtra % a.justifyBreaks ? 1 : 0);
}

// Per-character advances, when given, fix the width outright and ignore justification. Otherwise
// the width is the font's measured advance plus the whole justification extra, which matches what
// drawGlyphs spreads over the blanks.
double runWidth(const DeviceContext& dc, const QString& text, const int* advances)
{
    if (advances) {
        double w = 0;
        for (qsizetype i = 0; i < text.size(); ++i) w += advances[i];
        return w;
    }
    double w = dc.a.font->metrics.horizontalAdvance(text);
    if (dc.a.justifyBreaks > 0) w += dc.a.justifyExtra;
    return w;
}

// Draws the glyphs with their baseline starting at origin.
void drawGlyphs(DeviceContext& dc, QPainter& p, QPointF origin, const QString& text, const int* advances)
{
    // Each character is drawn on its own, so its given advance, not the font's, sets where the
    // next one starts.
    if (advances) {
        double x = origin.x();
        for (qsizetype i = 0; i < text.size(); ++i) {
            p.drawText(QPointF(x, origin.y()), QString(text[i]));
            x += advances[i];
        }
    } else if (dc.a.justifyBreaks > 0 && text.contains(QLatin1Char(' '))) {
        // Justified text is drawn word by word. Every blank advances by the font's blank width
        // plus its share from breakExtra, and that includes each blank of a run, since a run
        // splits into empty words.
        double x = origin.x();
        int breakIndex = 0;
        const double blank = dc.a.font->metrics.horizontalAdvance(QLatin1Char(' '));
        const QStringList words = text.split(QLatin1Char(' '));
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (!words[i].isEmpty()) p.drawText(QPointF(x, origin.y()), words[i]);
            x += dc.a.font->metrics.horizontalAdvance(words[i]);
            if (i + 1 < words.size()) x += blank + breakExtra(dc.a, breakIndex++);
        }
    } else {
        p.drawText(origin, text);
    }
}

// Places and draws one line of text; answers its cell (logical units; width 0 when it was not
// needed). The current position moves when the alignment asks for it, even on a context that
// draws nothing.
QRectF drawTextAt(DeviceContext& dc, QPointF reference, UINT align, const QString& text, const QRectF* clip,
                  const int* advances)
{
    const Font& font = *dc.a.font;
    // Measuring is the costly part of plain left-aligned text: it is done only when needed.
    const bool needsWidth = (align & (kHorizontalMask | TA_UPDATECP)) || dc.a.bkMode == OPAQUE ||
                            dc.kind == DeviceContext::Kind::Metafile;
    // Right or centred alignment, TA_UPDATECP, an opaque fill and a metafile's drawn bounds all
    // use the width. Left-aligned transparent text on other contexts gets a zero-width cell.
    const double width = needsWidth ? runWidth(dc, text, advances) : 0;
    // With TA_UPDATECP the coordinates passed in are ignored and the context's current position
    // becomes the reference.
    if (align & TA_UPDATECP) reference = dc.a.position;
    double left = reference.x();
    switch (align & kHorizontalMask) {
        case TA_RIGHT: left -= width; break;
        case TA_CENTER: left -= width / 2; break;
        default: break;
    }
    double baseline = reference.y();
    // TA_TOP (0) takes the default branch: the baseline sits one ascent below the reference, so a
    // reference y of 60 with an ascent of 27 puts it at 87. TA_BOTTOM lifts it by the descent
    // instead.
    switch (align & kVerticalMask) {
        case TA_BASELINE: break;
        case TA_BOTTOM: baseline -= font.descent; break;
        default: baseline += font.ascent; break;
    }
    // Left alignment leaves the position at the text's right end and right alignment at its left
    // end. Centred text leaves it where it was, and only x ever moves.
    if (align & TA_UPDATECP) {
        if ((align & kHorizontalMask) == TA_LEFT) dc.a.position.setX(left + width);
        if ((align & kHorizontalMask) == TA_RIGHT) dc.a.position.setX(left);
    }
    // Whatever the vertical alignment, the cell spans ascent plus descent down from the top of the
    // text, and it takes no account of escapement.
    const QRectF cell(left, baseline - font.ascent, width, font.ascent + font.descent);
    QPainter* p = dc.drawingPainter();
    // A context without a painter still gets its current position moved and the cell answered, but
    // draws and records nothing.
    if (!p) return cell;
    // The bounds are noted before drawing, and they are clipped when a clip is given.
    dc.noteDrawn(clip ? cell.intersected(*clip) : cell);

    // lfEscapement is in tenths of a degree. Qt's y axis points down, so rotating by the negative
    // angle turns the text anticlockwise on screen, about the reference point rather than the
    // aligned left edge.
    const double escapement = font.log.lfEscapement / 10.0;
    const bool isolated = clip || escapement != 0;
    // Clip and rotation are pushed onto the painter only when needed and popped afterwards, so
    // they stay off later drawing on the context.
    if (isolated) {
        p->save();
        if (clip) p->setClipRect(*clip, Qt::IntersectClip);
        if (escapement != 0) {
            p->translate(reference);
            p->rotate(-escapement);
            p->translate(-reference);
        }
    }
    // The background fill is drawn inside the rotation and clip, so it turns and is clipped along
    // with the glyphs.
    if (dc.a.bkMode == OPAQUE) p->fillRect(cell, qtColor(dc.a.bkColor));
    dc.useFont();
    dc.useTextColor();
    drawGlyphs(dc, *p, QPointF(left, baseline), text, advances);
    if (isolated) {
        p->restore();
        // The restore also undoes the font and colour set by useFont and useTextColor, so the
        // context is told to drop what it believed the painter held.
        dc.forgetPainterState();
    }
    return cell;
}

// RECT's right and bottom are exclusive: {40, 20, 140, 50} becomes a 100 by 30 rectangle.
QRectF rectF(const RECT& r) { return QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// A line of DrawTextA with its mnemonic.
using Line = MnemonicText;

// Columns are counted over the whole output, not per line; a tab after two characters adds six
// blanks.
QString expandTabs(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('\t'))
            do out.append(QLatin1Char(' '));
            while (out.size() % kTabColumns);
        else
            out.append(c);
    }
    return out;
}

// Breaks a paragraph into lines no wider than `width`, at blanks where possible.
void wrap(const QString& paragraph, double width, const QFontMetricsF& m, std::vector<QString>& out)
{
    // Words are never split: a word wider than the limit still gets a line of its own, because an
    // empty line always accepts the next word. An empty paragraph yields one empty line.
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (line.isEmpty() || m.horizontalAdvance(candidate) <= width) {
            line = candidate;
        } else {
            out.push_back(line);
            line = word;
        }
    }
    out.push_back(line);
}

std::vector<QString> layoutLines(const QString& text, UINT format, double width, const QFontMetricsF& m)
{
    std::vector<QString> lines;
    // A single line drops line breaks without putting blanks in their place, so "a", CR, LF, "b"
    // becomes "ab".
    if (format & DT_SINGLELINE) {
        QString one = text;
        one.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        lines.push_back(one);
        return lines;
    }
    QString normalised = text;
    // CR LF pairs are folded first, so each pair counts as one break; any lone CR left over then
    // counts as a break too.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& paragraph : normalised.split(QLatin1Char('\n'))) {
        if (format & DT_WORDBREAK)
            wrap(paragraph, width, m, lines);
        else
            lines.push_back(paragraph);
    }
    return lines;
}

}  // namespace

// Only metafile contexts accumulate drawn bounds, mapped from logical units through the context's
// mapping. Other kinds ignore the call.
void DeviceContext::noteDrawn(const QRectF& logical)
{
    if (kind == Kind::Metafile) drawnBounds |= mapping().mapRect(logical);
}

BOOL TextOutA(HDC hdc, int x, int y, const char* text, int length)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    // Unlike DrawTextA, this refuses a negative length rather than measuring the text to its NUL.
    if (!dc || !text || length < 0) return false;
    drawTextAt(*dc, QPointF(x, y), dc->a.textAlign, textOf(text, length), nullptr, nullptr);
    return true;
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, UINT length,
                 const int* advances)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc) return false;
    // The opaque fill happens even when there is no text, so ExtTextOutA with a null string only
    // paints the rectangle.
    if (rect && (options & ETO_OPAQUE)) {
        if (QPainter* p = dc->drawingPainter()) {
            p->fillRect(rectF(*rect), qtColor(dc->a.bkColor));
            dc->noteDrawn(rectF(*rect));
        }
    }
    if (!text || length == 0) return true;
    // The clip applies only with both ETO_CLIPPED and a rectangle. An opaque background mode still
    // fills the text's own cell as well as the ETO_OPAQUE rectangle.
    const QRectF clip = rect ? rectF(*rect) : QRectF();
    drawTextAt(*dc, QPointF(x, y), dc->a.textAlign, textOf(text, int(length)),
               rect && (options & ETO_CLIPPED) ? &clip : nullptr, advances);
    return true;
}

int DrawTextA(HDC hdc, const char* text, int length, RECT* rect, UINT format)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    // A null rectangle fails with 0. A length of -1 measures the text to its NUL.
    if (!dc || !rect) return 0;
    QString all = textOf(text, length);
    if (format & DT_EXPANDTABS) all = expandTabs(all);
    const QFontMetricsF& m = dc->a.font->metrics;
    const RECT box = *rect;
    std::vector<Line> lines;
    double widest = 0;
    // Lines are laid out first and their '&' prefixes stripped afterwards, and widest is measured
    // on the stripped text. DT_NOPREFIX keeps every '&' and marks no letter, using -1.
    for (const QString& raw : layoutLines(all, format, box.right - box.left, m)) {
        lines.push_back((format & DT_NOPREFIX) ? Line{raw, -1} : splitMnemonic(raw));
        widest = std::max(widest, m.horizontalAdvance(lines.back().text));
    }
    const int lineHeight = dc->a.font->ascent + dc->a.font->descent;
    const int height = lineHeight * int(lines.size());
    // DT_CALCRECT keeps left and top and moves right and bottom to fit, rounding the width up. It
    // draws nothing.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + LONG(std::ceil(widest));
        rect->bottom = rect->top + height;
        return height;
    }
    double top = box.top;
    // Vertical centring and bottom alignment apply only to single lines, and with both flags
    // DT_BOTTOM wins. For example, a box from 20 to 100 with a 23-pixel line and DT_VCENTER puts
    // the top at 20 + 57/2 = 48.5.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) top = box.top + (box.bottom - box.top - lineHeight) / 2.0;
        if (format & DT_BOTTOM) top = box.bottom - lineHeight;
    }
    const QRectF clip = rectF(box);
    // Justification is set aside while the lines are drawn and restored afterwards. DrawTextA is
    // therefore never justified, and the caller's setting still reaches its next TextOutA.
    const int saveExtra = dc->a.justifyExtra, saveBreaks = dc->a.justifyBreaks;
    dc->a.justifyExtra = dc->a.justifyBreaks = 0;
    for (const Line& line : lines) {
        const double w = m.horizontalAdvance(line.text);
        double left = box.left;
        if (format & DT_CENTER) left = box.left + (box.right - box.left - w) / 2;
        if (format & DT_RIGHT) left = box.right - w;
        // Each line is drawn top-left at its own left edge, which may be fractional when centred.
        // It is clipped to the box unless DT_NOCLIP is given.
        const QRectF cell = drawTextAt(*dc, QPointF(left, top), TA_LEFT | TA_TOP, line.text,
                                       (format & DT_NOCLIP) ? nullptr : &clip, nullptr);
        QPainter* p = dc->drawingPainter();
        if (p && line.underlined >= 0) {
            // The underline starts after the width of the text before the mnemonic letter and is
            // as wide as that letter. It sits below the baseline, since cell.top() plus the ascent
            // is the baseline.
            const double x = left + m.horizontalAdvance(line.text.left(line.underlined));
            // Whole rows below the baseline, so that a small font still shows the mark.
            const double thickness = std::max(1.0, std::round(m.lineWidth()));
            const double below = std::max(1.0, std::round(m.underlinePos()));
            p->fillRect(QRectF(x, cell.top() + dc->a.font->ascent + below,
                               m.horizontalAdvance(line.text[line.underlined]), thickness),
                        qtColor(dc->a.textColor));
        }
        top += lineHeight;
    }
    dc->a.justifyExtra = saveExtra;
    dc->a.justifyBreaks = saveBreaks;
    // The height runs from the box's top to the last line's bottom; in the example above, 48.5 +
    // 23 - 20 = 51.5, which rounds to 52.
    return int(std::lround(top - box.top));
}

BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int length, SIZE* size)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc || !size || length < 0) return false;
    // The width includes any pending justification extra, as drawing would.
    const double w = runWidth(*dc, textOf(text, length), nullptr);
    *size = SIZE{LONG(std::lround(w)), LONG(dc->a.font->ascent + dc->a.font->descent)};
    return true;
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* tm)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc || !tm) return false;
    const Font& f = *dc->a.font;
    *tm = TEXTMETRICA{};
    tm->tmAscent = f.ascent;
    tm->tmDescent = f.descent;
    tm->tmHeight = f.ascent + f.descent;
    // Internal leading is how far the cell height exceeds the font's pixel size, and it is never
    // negative.
    tm->tmInternalLeading = std::max(0, int(tm->tmHeight) - f.qfont.pixelSize());
    tm->tmExternalLeading = std::max(0, int(std::lround(f.metrics.leading())));
    tm->tmAveCharWidth = LONG(std::lround(f.metrics.averageCharWidth()));
    tm->tmMaxCharWidth = LONG(std::ceil(f.metrics.maxWidth()));
    // A weight of 0 in the logical font reads as FW_NORMAL.
    tm->tmWeight = f.log.lfWeight == 0 ? FW_NORMAL : f.log.lfWeight;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 32;
    tm->tmLastChar = 255;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmItalic = f.log.lfItalic;
    tm->tmUnderlined = f.log.lfUnderline;
    tm->tmStruckOut = f.log.lfStrikeOut;
    constexpr BYTE kTrueType = 4;
    // In the Windows convention the TMPF_FIXED_PITCH bit is set for variable-pitch fonts, hence
    // the inverted test. The family bits come from the high nibble of the logical font.
    tm->tmPitchAndFamily = BYTE((f.qfont.fixedPitch() ? 0 : TMPF_FIXED_PITCH) | kTrueType | (f.log.lfPitchAndFamily & 0xF0));
    tm->tmCharSet = f.log.lfCharSet;
    return true;
}

BOOL SetTextJustification(HDC hdc, int extra, int breaks)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc) return false;
    // Zero or negative breaks clear justification altogether and drop the extra.
    dc->a.justifyExtra = breaks > 0 ? extra : 0;
    dc->a.justifyBreaks = std::max(0, breaks);
    return true;
}

}  // namespace platform
