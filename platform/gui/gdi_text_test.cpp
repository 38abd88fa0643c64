// Text through device contexts: placement by alignment flags and the current position, metrics
// and extents, face substitution, the layouts of DrawTextA, opaque and clipped output, and
// justification. Text is drawn black on white into memory bitmaps and found by its ink.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QTransform>
#include <cstring>

#include "platform/gui/detail/gdi_qt.h"
#include "platform/gui/gdi_test_support.h"

namespace platform {
namespace {

using testing::Canvas;
using testing::inkBounds;

// inkBounds compares only the colour bits, so the alpha byte here makes no difference.
constexpr QRgb kWhite = 0xFFFFFFFF;

// The application is ensured first because fonts are built through Qt. The pitch goes into the
// logical font's pitch-and-family field.
HFONT makeFont(int height, const char* face, int weight = FW_NORMAL, DWORD pitch = 0)
{
    testing::ensureApplication();
    return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, pitch, face);
}

// A white canvas with a font selected, black transparent text.
struct TextCanvas : Canvas {
    HFONT font;
    HGDIOBJ previousFont;
    // The font is selected once the base constructor has made the context. The destructor runs
    // before the base one, so it deselects the font before deleting it and before the context is
    // torn down.
    TextCanvas(int w, int h, HFONT f) : Canvas(w, h), font(f), previousFont(SelectObject(dc, f))
    {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
    }
    ~TextCanvas()
    {
        SelectObject(dc, previousFont);
        DeleteObject(font);
    }
    TEXTMETRICA metrics() const
    {
        TEXTMETRICA tm;
        GetTextMetricsA(dc, &tm);
        return tm;
    }
    SIZE extent(const char* text) const
    {
        SIZE s;
        GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &s);
        return s;
    }
    // Answers the bounds of everything not white, over the whole bitmap.
    QRect ink() const { return inkBounds(image(), kWhite); }
};

TEST(TextOut, PlacesTheTextAroundItsReferencePointAsTheAlignmentSays)
{
    struct Case {
        UINT align;
        const char* name;
    };
    const Case cases[] = {{TA_LEFT | TA_TOP, "left top"},         {TA_RIGHT | TA_TOP, "right top"},
                          {TA_CENTER | TA_TOP, "centre top"},     {TA_LEFT | TA_BASELINE, "baseline"},
                          {TA_LEFT | TA_BOTTOM, "bottom"},        {TA_RIGHT | TA_BOTTOM, "right bottom"}};
    const POINT ref{200, 60};
    // Each case gets a fresh canvas, so ink from one alignment cannot widen the next.
    for (const Case& c : cases) {
        TextCanvas t(400, 120, makeFont(-30, "Arial"));
        SetTextAlign(t.dc, c.align);
        ASSERT_TRUE(TextOutA(t.dc, ref.x, ref.y, "HIH", 3));
        const QRect ink = t.ink();
        const TEXTMETRICA tm = t.metrics();
        const SIZE size = t.extent("HIH");
        ASSERT_FALSE(ink.isEmpty()) << c.name;
        switch (c.align & TA_CENTER) {
            // Left and right edges allow 4 pixels for glyph side bearings. With right alignment,
            // the ink ends on the column before the reference.
            case TA_LEFT: EXPECT_NEAR(ink.left(), ref.x, 4) << c.name; break;
            case TA_RIGHT: EXPECT_NEAR(ink.right(), ref.x - 1, 4) << c.name; break;
            default: EXPECT_NEAR(ink.center().x(), ref.x, 2) << c.name; break;
        }
        EXPECT_NEAR(ink.width(), size.cx, 6) << c.name;
        // Capitals stand on the baseline and reach most of the ascent.
        int baseline = ref.y + tm.tmAscent;
        // TA_BASELINE (24) includes TA_BOTTOM's bit (8), so it is tested in full before the bottom
        // bit. For TA_TOP with a reference y of 60 and an ascent of 27, the baseline is 87 and the
        // letters' last row should be 86.
        if ((c.align & TA_BASELINE) == TA_BASELINE) baseline = ref.y;
        else if (c.align & TA_BOTTOM) baseline = ref.y - tm.tmDescent;
        EXPECT_NEAR(ink.bottom(), baseline - 1, 1.5) << c.name;
        // Ink taller than half the ascent shows that the capitals were drawn.
        EXPECT_GT(ink.height(), tm.tmAscent / 2) << c.name;
    }
}

TEST(TextOut, AnEscapementTurnsTheTextAnticlockwiseAboutItsReferencePoint)
{
    const POINT ref{200, 200};
    TextCanvas upright(400, 400, makeFont(-30, "Arial"));
    ASSERT_TRUE(TextOutA(upright.dc, ref.x, ref.y, "HIH", 3));
    const QRect flat = upright.ink();
    ASSERT_FALSE(flat.isEmpty());
    // "HIH" is inked out to the corners of its box, so the turned box bounds the turned ink.
    for (int tenths : {450, 900, 1800, 2700, -900}) {
        TextCanvas turned(400, 400, CreateFontA(-30, 0, tenths, tenths, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
        ASSERT_TRUE(TextOutA(turned.dc, ref.x, ref.y, "HIH", 3));
        const QRectF box(flat.left(), flat.top(), flat.width(), flat.height());
        // The expected bounds apply the same rotation to the upright ink box: minus the escapement
        // in degrees, about the reference. The -900 case therefore turns clockwise.
        const QRect expected =
            QTransform().translate(ref.x, ref.y).rotate(-tenths / 10.0).translate(-ref.x, -ref.y).mapRect(box).toRect();
        const QRect ink = turned.ink();
        EXPECT_NEAR(ink.left(), expected.left(), 3) << tenths;
        EXPECT_NEAR(ink.top(), expected.top(), 3) << tenths;
        EXPECT_NEAR(ink.right(), expected.right(), 3) << tenths;
        EXPECT_NEAR(ink.bottom(), expected.bottom(), 3) << tenths;
    }
}

TEST(TextOut, TheCurrentPositionFollowsTheTextWhenAsked)
{
    struct Case {
        UINT align;
        int direction;  // where the position moves: +1 right past the text, -1 left of it
    };
    for (const Case& c : {Case{TA_LEFT | TA_UPDATECP, +1}, Case{TA_RIGHT | TA_UPDATECP, -1}}) {
        TextCanvas t(400, 60, makeFont(-16, "Arial"));
        SetTextAlign(t.dc, c.align);
        MoveToEx(t.dc, 200, 10, nullptr);
        TextOutA(t.dc, 0, 0, "Conferma", 8);  // the coordinates are ignored
        POINT at;
        GetCurrentPositionEx(t.dc, &at);
        // Left alignment leaves the position one extent right of 200 and right alignment one
        // extent left of it, while y stays at 10.
        EXPECT_NEAR(at.x, 200 + c.direction * t.extent("Conferma").cx, 1);
        EXPECT_EQ(at.y, 10);
        const QRect first = t.ink();
        TextOutA(t.dc, 0, 0, "Annulla", 7);
        const QRect both = t.ink();
        // The second word starts from the moved position, so the combined ink reaches well past
        // the first word on the side the position moved to.
        if (c.direction > 0) { EXPECT_GT(both.right(), first.right() + 20); }
        else { EXPECT_LT(both.left(), first.left() - 20); }
    }
    // Without TA_UPDATECP, drawing leaves the position where MoveToEx put it.
    TextCanvas t(100, 40, makeFont(-16, "Arial"));
    MoveToEx(t.dc, 5, 5, nullptr);
    TextOutA(t.dc, 50, 10, "x", 1);
    POINT unchanged;
    GetCurrentPositionEx(t.dc, &unchanged);
    EXPECT_EQ(unchanged, (POINT{5, 5}));
}

TEST(Fonts, HeightsAreCharacterHeightsWhenNegativeAndCellHeightsWhenPositive)
{
    struct Case {
        int height;
        const char* face;
    };
    for (const Case& c : {Case{-12, "Arial"}, Case{-24, "Times New Roman"}, Case{-13, "Segoe UI"}, Case{16, "Arial"},
                          Case{30, "Courier New"}}) {
        TextCanvas t(10, 10, makeFont(c.height, c.face));
        const TEXTMETRICA tm = t.metrics();
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << c.face;
        // A negative height is the character height, which is the cell less its internal leading.
        // A positive height is the whole cell.
        const int measured = c.height < 0 ? tm.tmHeight - tm.tmInternalLeading : tm.tmHeight;
        EXPECT_NEAR(measured, std::abs(c.height), 1) << c.face << " " << c.height;
        // The extent's height is the cell height, ascent plus descent, whatever the letters.
        EXPECT_EQ(t.extent("Ab").cy, tm.tmHeight);
        // Widths add up: nothing is kerned or hinted away.
        EXPECT_NEAR(t.extent("WAVWAV").cx, 2 * t.extent("WAV").cx, 1) << c.face;
    }
    TextCanvas mono(10, 10, makeFont(-14, "Courier New", FW_NORMAL, FIXED_PITCH));
    // In a fixed-pitch face, narrow and wide letters take the same advance.
    EXPECT_EQ(mono.extent("iiii").cx, mono.extent("MMMM").cx);
    // The bit is clear for a fixed-pitch font, because in the Windows convention it marks variable
    // pitch.
    EXPECT_EQ(mono.metrics().tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    TextCanvas bold(10, 10, makeFont(-14, "Arial", FW_BOLD));
    TextCanvas plain(10, 10, makeFont(-14, "Arial"));
    EXPECT_GT(bold.extent("Interventi").cx, plain.extent("Interventi").cx);
    EXPECT_EQ(bold.metrics().tmWeight, FW_BOLD);
}

TEST(Fonts, WindowsFacesAreDrawnWithMetricCompatibleOnes)
{
    testing::ensureApplication();
    struct Case {
        const char* windows;
        const char* here;
    };
    const Case cases[] = {{"MS Sans Serif", "Liberation Sans"}, {"Arial", "Liberation Sans"},
                          {"Segoe UI", "Liberation Sans"},      {"segoe ui", "Liberation Sans"},
                          {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}};
    for (const Case& c : cases) {
        HFONT f = makeFont(-12, c.windows);
        // QFontInfo reports the family Qt actually resolved. The lookup ignores case, as the
        // lower-case face name shows.
        EXPECT_EQ(QFontInfo(qtFont(f)).family().toStdString(), c.here) << c.windows;
        LOGFONTA lf;
        ASSERT_EQ(GetObjectA(f, sizeof lf, &lf), int(sizeof lf));
        EXPECT_STREQ(lf.lfFaceName, c.windows);  // the font remembers what was asked
        EXPECT_EQ(lf.lfHeight, -12);
        DeleteObject(f);
    }
}

TEST(Fonts, StockFontsAnswerTheirLogicalFontsAndSurviveDeletion)
{
    testing::ensureApplication();
    struct Case {
        int index;
        const char* face;
        LONG height;
        LONG weight;
    };
    const Case cases[] = {{ANSI_VAR_FONT, "MS Sans Serif", 13, FW_NORMAL},
                          {SYSTEM_FONT, "System", 16, FW_BOLD},
                          {DEFAULT_GUI_FONT, "MS Shell Dlg", -11, FW_NORMAL},
                          {ANSI_FIXED_FONT, "Courier", 13, FW_NORMAL}};
    for (const Case& c : cases) {
        HGDIOBJ font = GetStockObject(c.index);
        ASSERT_NE(font, nullptr);
        LOGFONTA lf;
        ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), int(sizeof lf));
        EXPECT_STREQ(lf.lfFaceName, c.face);
        EXPECT_EQ(lf.lfHeight, c.height);
        EXPECT_EQ(lf.lfWeight, c.weight);
        // Deleting a stock object reports success but leaves it usable, as the GetObjectA call
        // afterwards shows.
        EXPECT_TRUE(DeleteObject(font));
        EXPECT_EQ(GetObjectA(font, sizeof lf, &lf), int(sizeof lf));  // still there
    }
}

TEST(DrawText, PutsASingleLineWhereTheFlagsSay)
{
    const RECT box{20, 20, 380, 100};
    struct Case {
        UINT format;
        int horizontal;  // -1 left, 0 centre, +1 right
        int vertical;    // -1 top, 0 centre, +1 bottom
    };
    const Case cases[] = {{DT_LEFT | DT_TOP, -1, -1},      {DT_CENTER | DT_TOP, 0, -1},  {DT_RIGHT | DT_TOP, 1, -1},
                          {DT_LEFT | DT_VCENTER, -1, 0},   {DT_CENTER | DT_VCENTER, 0, 0}, {DT_RIGHT | DT_BOTTOM, 1, 1},
                          {DT_CENTER | DT_BOTTOM, 0, 1}};
    for (const Case& c : cases) {
        TextCanvas t(400, 120, makeFont(-20, "Arial"));
        RECT r = box;
        const int height = DrawTextA(t.dc, "Elenco interventi", -1, &r, c.format | DT_SINGLELINE);
        const QRect ink = t.ink();
        const TEXTMETRICA tm = t.metrics();
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_EQ(r, box);  // only DT_CALCRECT changes the rectangle
        if (c.horizontal < 0) { EXPECT_NEAR(ink.left(), box.left, 3); }
        if (c.horizontal == 0) { EXPECT_NEAR(ink.center().x(), (box.left + box.right) / 2.0, 2); }
        if (c.horizontal > 0) { EXPECT_NEAR(ink.right(), box.right - 1, 3); }
        // The expected cell top halves in integers while DrawTextA centres fractionally, hence the
        // tolerance of one on the height. A box from 20 to 100 with a 23-pixel line gives 48 here
        // and an expected height of 51, against the 52 returned.
        const int cellTop = c.vertical < 0 ? box.top
                            : c.vertical == 0 ? box.top + (box.bottom - box.top - tm.tmHeight) / 2
                                              : box.bottom - tm.tmHeight;
        // The ink only has to lie inside the cell, since glyphs leave space above and below.
        EXPECT_GE(ink.top(), cellTop) << c.format;
        EXPECT_LE(ink.bottom(), cellTop + tm.tmHeight) << c.format;
        EXPECT_NEAR(height, cellTop + tm.tmHeight - box.top, 1) << c.format;
    }
}

TEST(DrawText, MeasuresLinesAndBreaksWordsToTheWidth)
{
    TextCanvas t(300, 300, makeFont(-14, "Arial"));
    const int line = t.metrics().tmHeight;
    struct Case {
        const char* text;
        UINT format;
        int width;
        int lines;
    };
    // A lines value of 0 marks the wrapped text. Its line count depends on the font, so it is only
    // required to be at least three.
    const Case cases[] = {{"Una riga sola", DT_SINGLELINE, 1000, 1},
                          {"Prima riga\r\nSeconda riga\r\nTerza", 0, 1000, 3},
                          {"parole che non stanno tutte in una riga stretta", DT_WORDBREAK, 120, 0}};
    for (const Case& c : cases) {
        // The starting bottom does not matter, because DT_CALCRECT replaces it.
        RECT r{10, 10, 10 + c.width, 20};
        const int height = DrawTextA(t.dc, c.text, -1, &r, c.format | DT_CALCRECT);
        EXPECT_EQ(r.bottom - r.top, height) << c.text;
        if (c.lines) { EXPECT_EQ(height, c.lines * line) << c.text; }
        else { EXPECT_GE(height, 3 * line) << c.text; }
        // For the texts that fit, the rectangle narrows to the widest line; the wrapped text must
        // stay within the width it was given.
        EXPECT_LE(r.right - r.left, c.width) << c.text;
        EXPECT_TRUE(t.ink().isEmpty()) << "measuring draws nothing";
    }
    // An empty rectangle with DT_SINGLELINE grows to the text's width.
    RECT one{0, 0, 0, 0};
    DrawTextA(t.dc, "Chiudi", -1, &one, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_NEAR(one.right - one.left, t.extent("Chiudi").cx, 1);

    // Drawing into a 120-pixel box with word breaks must keep the ink inside the right edge and
    // spread it over about three lines.
    RECT narrow{10, 10, 130, 290};
    DrawTextA(t.dc, "parole che non stanno tutte in una riga stretta", -1, &narrow, DT_WORDBREAK);
    const QRect ink = t.ink();
    EXPECT_LE(ink.right(), 130);
    EXPECT_GE(ink.height(), 3 * line - line / 2);
}

TEST(DrawText, AnAmpersandUnderlinesTheNextLetterUnlessPrefixesAreOff)
{
    TextCanvas prefixed(200, 60, makeFont(-20, "Arial"));
    TextCanvas plain(200, 60, makeFont(-20, "Arial"));
    RECT r{10, 10, 190, 50};
    DrawTextA(prefixed.dc, "&Conferma", -1, &r, DT_SINGLELINE);
    DrawTextA(plain.dc, "&Conferma", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
    const TEXTMETRICA tm = prefixed.metrics();
    // The text's top is the box top, so the baseline is one ascent below 10.
    const int baseline = 10 + tm.tmAscent;
    const QRect a = prefixed.ink(), b = plain.ink();
    // Without prefixes the '&' is drawn, so the text is wider by about its width.
    EXPECT_NEAR(b.width() - a.width(), prefixed.extent("&").cx, 3);
    // The underline sits below the baseline, under "C" only.
    const QRect under = inkBounds(prefixed.image(), kWhite, QRect(0, baseline + 1, 200, tm.tmDescent));
    // The band searched runs from the row below the baseline down one descent. "Conferma" has no
    // descenders, so only the underline can ink that band, and the plain drawing must leave it
    // empty.
    ASSERT_FALSE(under.isEmpty()) << baseline << " ink " << a.top() << ".." << a.bottom();
    EXPECT_NEAR(under.left(), 10, 3);
    EXPECT_NEAR(under.width(), prefixed.extent("C").cx, 3);
    EXPECT_TRUE(inkBounds(plain.image(), kWhite, QRect(0, baseline + 1, 200, tm.tmDescent)).isEmpty());
    // "&&" is one ampersand, with nothing underlined.
    TextCanvas doubled(200, 60, makeFont(-20, "Arial"));
    // A doubled ampersand draws as a single one, so the ink matches the extent of the text with
    // one '&'.
    DrawTextA(doubled.dc, "A && B", -1, &r, DT_SINGLELINE);
    EXPECT_NEAR(doubled.ink().width(), doubled.extent("A & B").cx, 4);
}

TEST(ExtTextOut, FillsTheOpaqueRectangleAndKeepsClippedTextInside)
{
    TextCanvas t(300, 80, makeFont(-20, "Arial"));
    SetBkColor(t.dc, RGB(255, 255, 200));
    const RECT label{40, 20, 140, 50};
    // A null text with ETO_OPAQUE only fills. The checks probe both sides of the exclusive right
    // and bottom edges.
    ASSERT_TRUE(ExtTextOutA(t.dc, 0, 0, ETO_OPAQUE, &label, nullptr, 0, nullptr));
    EXPECT_EQ(t.at(40, 20), RGB(255, 255, 200));
    EXPECT_EQ(t.at(139, 49), RGB(255, 255, 200));
    EXPECT_EQ(t.at(140, 49), RGB(255, 255, 255));
    EXPECT_EQ(t.at(139, 50), RGB(255, 255, 255));

    const char* text = "Un testo molto piu lungo della sua etichetta";
    // The pale fill covers the whole label and clipping keeps the glyphs inside it, so the
    // non-white bounds are exactly the label.
    ExtTextOutA(t.dc, 44, 22, ETO_OPAQUE | ETO_CLIPPED, &label, text, UINT(std::strlen(text)), nullptr);
    const QRect ink = inkBounds(t.image(), kWhite);
    EXPECT_EQ(ink, QRect(QPoint(40, 20), QPoint(139, 49)));  // nothing outside the label
}

TEST(TextOut, AnOpaqueBackgroundFillsTheTextCell)
{
    TextCanvas t(300, 60, makeFont(-18, "Arial"));
    SetBkMode(t.dc, OPAQUE);
    SetBkColor(t.dc, RGB(0, 255, 0));
    // With the default top-left alignment, the opaque cell starts exactly at the reference point
    // and is one extent tall.
    TextOutA(t.dc, 20, 10, "Stampa", 6);
    const SIZE size = t.extent("Stampa");
    const QRect cell = inkBounds(t.image(), kWhite);
    EXPECT_EQ(cell.left(), 20);
    EXPECT_EQ(cell.top(), 10);
    EXPECT_NEAR(cell.width(), size.cx, 1);
    EXPECT_EQ(cell.height(), size.cy);
    EXPECT_EQ(t.at(20, 10), RGB(0, 255, 0));
}

TEST(TextOut, JustificationSpreadsExtraPixelsOverTheBlanks)
{
    struct Case {
        int extra, breaks;
    };
    // With 7 extra over 2 blanks, the first blank gets 4 and the second 3. The 0, 0 case is
    // unjustified, so both drawings match.
    for (const Case& c : {Case{40, 2}, Case{7, 2}, Case{0, 0}}) {
        TextCanvas plain(400, 60, makeFont(-16, "Arial"));
        TextCanvas justified(400, 60, makeFont(-16, "Arial"));
        TextOutA(plain.dc, 10, 10, "uno due tre", 11);
        SetTextJustification(justified.dc, c.extra, c.breaks);
        SIZE stretched;
        GetTextExtentPoint32A(justified.dc, "uno due tre", 11, &stretched);
        TextOutA(justified.dc, 10, 10, "uno due tre", 11);
        // The text ends in a word, so every extra pixel falls inside the ink and the widths differ
        // by exactly the extra.
        EXPECT_EQ(justified.ink().width() - plain.ink().width(), c.extra);
        EXPECT_EQ(stretched.cx - plain.extent("uno due tre").cx, c.extra);
        // Resetting with 0, 0 brings the measurement back to the plain width.
        SetTextJustification(justified.dc, 0, 0);
        EXPECT_EQ(justified.extent("uno due tre").cx, plain.extent("uno due tre").cx);
    }
}

}  // namespace
}  // namespace platform
