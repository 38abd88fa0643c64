// A custom-painted window (a window of a registered class, painting on WM_PAINT) drawn through
// the device context BeginPaint hands it: gradients, text in
// several fonts and alignments, a picture drawn with a transparent colour and greyed, a raised
// box frame, an opaque label and an alpha blend. The window is grabbed offscreen into
// artefacts/gdi/gallery.png under the build folder, and its pixels are checked here.
#include <gtest/gtest.h>

#include <QWidget>
#include <cstring>

#include "platform/gui/detail/gdi_qt.h"
#include "platform/gui/gdi_test_support.h"
#include "platform/gui/win_constants.h"
#include "platform/gui/detail/win_object.h"
#include "platform/gui/win_paint.h"
#include "platform/gui/win_window.h"

namespace platform {
namespace {

using testing::Canvas;
using testing::inkBounds;

constexpr COLORREF kKey = RGB(255, 0, 255);  // the pictures' transparent colour
constexpr COLORREF kGradientTop = RGB(0, 84, 166);
constexpr COLORREF kGradientBottom = RGB(220, 235, 250);
// Window and screenshot size. Every placement below must fit inside 640×480.
constexpr int kWidth = 640, kHeight = 480;

// Where the gallery puts things.
constexpr RECT kBanner{0, 0, kWidth, 60};
// The raised frame draws its shadow on the right and bottom lines themselves, so it occupies x
// 20..300 and y 80..220 inclusive.
constexpr RECT kFrame{20, 80, 300, 220};
constexpr RECT kLeftBox{30, 90, 290, 120}, kCentreBox{30, 130, 290, 160}, kRightBox{30, 170, 290, 200};
constexpr POINT kPicture{340, 90}, kGreyPicture{420, 90};
constexpr RECT kLabel{340, 180, 620, 210};
constexpr RECT kStripe{20, 250, 620, 280};
constexpr POINT kBlend{500, 90};
constexpr int kPictureSize = 64;

// Moves each 8-bit channel into the high byte of TRIVERTEX's 16-bit channel; for example, 166
// becomes 0xA600. Alpha is left at 0.
TRIVERTEX vertex(int x, int y, COLORREF c)
{
    return TRIVERTEX{x, y, WORD(GetRValue(c) << 8), WORD(GetGValue(c) << 8), WORD(GetBValue(c) << 8), 0};
}

// A picture on the key colour: a red disc and a dark blue square.
struct Picture : Canvas {
    // The canvas starts filled with the key colour. The disc spans 4..43 with no outline because
    // NULL_PEN is selected, and the square spans 36..59 over the disc's lower right, so the corner
    // near (1,62) stays key-coloured.
    Picture() : Canvas(kPictureSize, kPictureSize, kKey)
    {
        HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
        HBRUSH navy = CreateSolidBrush(RGB(0, 0, 110));
        HGDIOBJ oldBrush = SelectObject(dc, red);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, 4, 4, 44, 44);
        RECT square{36, 36, 60, 60};
        FillRect(dc, &square, navy);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(red);
        DeleteObject(navy);
    }
};

// Selects the font only for this call and restores the previous one. The text is kept on one line
// and centred vertically in the box.
void drawText(HDC dc, HFONT font, const char* text, RECT box, UINT format)
{
    HGDIOBJ old = SelectObject(dc, font);
    DrawTextA(dc, text, -1, &box, format | DT_SINGLELINE | DT_VCENTER);
    SelectObject(dc, old);
}

// A raised frame: highlight on the top and left edges, shadow on the bottom and right ones.
void raisedFrame(HDC dc, const RECT& r)
{
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(dc, light);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right, r.top);
    SelectObject(dc, dark);
    MoveToEx(dc, r.left, r.bottom, nullptr);
    LineTo(dc, r.right, r.bottom);
    LineTo(dc, r.right, r.top - 1);
    SelectObject(dc, old);
    DeleteObject(light);
    DeleteObject(dark);
}

// Gradients go first so the title and the other items are painted over them. Negative font heights
// request the em size in pixels.
void paintGallery(HDC dc)
{
    TRIVERTEX banner[] = {vertex(kBanner.left, kBanner.top, kGradientTop), vertex(kBanner.right, kBanner.bottom, kGradientBottom)};
    GRADIENT_RECT one{0, 1};
    GradientFill(dc, banner, 2, &one, 1, GRADIENT_FILL_RECT_V);
    TRIVERTEX stripe[] = {vertex(kStripe.left, kStripe.top, RGB(255, 200, 0)), vertex(kStripe.right, kStripe.bottom, RGB(0, 160, 80))};
    GradientFill(dc, stripe, 2, &one, 1, GRADIENT_FILL_RECT_H);

    HFONT title = CreateFontA(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Segoe UI");
    HFONT serif = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 1, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");
    HFONT mono = CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 1, 0, ANSI_CHARSET, 0, 0, 0, FIXED_PITCH, "Courier New");
    // Transparent mode leaves the banner gradient showing between the title's strokes.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    HGDIOBJ oldFont = SelectObject(dc, title);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOutA(dc, 16, 14, "PALOMBRA - Gestione Interventi", 30);
    SelectObject(dc, oldFont);

    raisedFrame(dc, kFrame);
    SetTextColor(dc, RGB(0, 0, 0));
    drawText(dc, serif, "A sinistra, corsivo", kLeftBox, DT_LEFT);
    drawText(dc, mono, "&Centrato", kCentreBox, DT_CENTER);
    drawText(dc, reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), "A destra: Città", kRightBox, DT_RIGHT);

    Picture picture;
    // Source pixels equal to kKey are skipped, so the window's background shows through around the
    // disc and square.
    TransparentBlt(dc, kPicture.x, kPicture.y, kPictureSize, kPictureSize, picture.dc, 0, 0, kPictureSize, kPictureSize, kKey);
    drawGrayBitmap(dc, picture.bitmap, kGreyPicture.x, kGreyPicture.y);
    // A constant source alpha of 128 out of 255 mixes the green square about half and half with
    // the background.
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    Canvas green(kPictureSize, kPictureSize, RGB(0, 200, 0));
    AlphaBlend(dc, kBlend.x, kBlend.y, kPictureSize, kPictureSize, green.dc, 0, 0, kPictureSize, kPictureSize, half);

    SetBkColor(dc, RGB(255, 255, 225));
    SetTextColor(dc, RGB(120, 0, 0));
    oldFont = SelectObject(dc, serif);
    // ETO_OPAQUE fills kLabel with the background colour first. ETO_CLIPPED cuts the 47-character
    // sentence at the label's right edge.
    ExtTextOutA(dc, kLabel.left + 6, kLabel.top + 4, ETO_OPAQUE | ETO_CLIPPED, &kLabel, "Etichetta opaca, testo tagliato al bordo destro", 47, nullptr);
    SelectObject(dc, oldFont);

    // The fonts are deleted only after every one has been deselected.
    DeleteObject(title);
    DeleteObject(serif);
    DeleteObject(mono);
}

// The gallery's window procedure: it paints on WM_PAINT and leaves the rest to the default one,
// which erases the background with the class brush.
LRESULT galleryProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Every message except WM_PAINT goes to the default procedure. WM_PAINT is handled with a
    // matching BeginPaint and EndPaint around the drawing.
    if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    paintGallery(dc);
    EndPaint(hwnd, &ps);
    return 0;
}

// Converts an exclusive right/bottom RECT into QRect's inclusive corners.
QRect rectOf(const RECT& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }
QColor colourOf(COLORREF c) { return qtColor(c); }

class Gallery : public ::testing::Test {
protected:
    // The window is painted and grabbed once, and every test reads the same image. The class brush
    // COLOR_BTNFACE + 1 makes the button-face colour the background the tests compare against.
    static void SetUpTestSuite()
    {
        testing::ensureApplication();
        WNDCLASS wc;
        wc.lpfnWndProc = galleryProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_BTNFACE + 1));
        wc.lpszClassName = "GDIGALLERY";
        RegisterClass(wc);
        HWND hwnd = CreateWindowEx(0, "GDIGALLERY", "Galleria", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, 0);
        ASSERT_NE(hwnd, nullptr);
        Window* window = windowFromHandle(hwnd);
        ASSERT_NE(window, nullptr);
        // The client widget is rendered offscreen and converted to RGB32 before the window is
        // destroyed; the image is then saved as an artefact.
        shot = new QImage(window->client->grab().toImage().convertToFormat(QImage::Format_RGB32));
        DestroyWindow(hwnd);
        shot->save(QString::fromStdString(testing::artefactDir() + "/gallery.png"));
    }
    static void TearDownTestSuite() { delete shot; }
    static QImage* shot;
};
QImage* Gallery::shot = nullptr;

// Tolerances of 8 per channel allow for interpolation at the ends. Samples taken at x = kWidth-2
// stay clear of the title text.
TEST_F(Gallery, GradientsRunFromTheirFirstColourToTheirSecond)
{
    ASSERT_EQ(shot->size(), QSize(kWidth, kHeight));
    struct Case {
        QPoint at;
        COLORREF expected;
    };
    const Case cases[] = {
        {QPoint(kWidth - 2, kBanner.top), kGradientTop},
        {QPoint(kWidth - 2, kBanner.bottom - 1), kGradientBottom},
        {QPoint(kStripe.left, kStripe.top + 10), RGB(255, 200, 0)},
        {QPoint(kStripe.right - 1, kStripe.top + 10), RGB(0, 160, 80)},
    };
    for (const Case& c : cases) {
        const QColor got = shot->pixelColor(c.at);
        const QColor want = colourOf(c.expected);
        EXPECT_NEAR(got.red(), want.red(), 8) << c.at.x() << "," << c.at.y();
        EXPECT_NEAR(got.green(), want.green(), 8) << c.at.x() << "," << c.at.y();
        EXPECT_NEAR(got.blue(), want.blue(), 8) << c.at.x() << "," << c.at.y();
    }
    // Monotonic down the banner, away from the title text.
    int previous = -1;
    // The banner's blue runs from 166 at the top to 250 at the bottom, so each row must be at
    // least as blue as the one above.
    for (int y = kBanner.top; y < kBanner.bottom; ++y) {
        const int blue = shot->pixelColor(kWidth - 2, y).blue();
        EXPECT_GE(blue, previous) << y;
        previous = blue;
    }
}

// These checks follow the stroke layout traced at raisedFrame, including the dark top-right and
// bottom-right corners.
TEST_F(Gallery, TheBoxFrameHasItsLightAndDarkEdgesOnEveryPixel)
{
    const QColor light = colourOf(GetSysColor(COLOR_BTNHIGHLIGHT)), dark = colourOf(GetSysColor(COLOR_BTNSHADOW));
    for (int x = kFrame.left; x < kFrame.right; ++x) {
        EXPECT_EQ(shot->pixelColor(x, kFrame.top), light) << x;
        EXPECT_EQ(shot->pixelColor(x, kFrame.bottom), dark) << x;
    }
    for (int y = kFrame.top + 1; y < kFrame.bottom; ++y) {
        EXPECT_EQ(shot->pixelColor(kFrame.left, y), light) << y;
        EXPECT_EQ(shot->pixelColor(kFrame.right, y), dark) << y;
    }
    EXPECT_EQ(shot->pixelColor(kFrame.right, kFrame.top), dark);
    EXPECT_EQ(shot->pixelColor(kFrame.right, kFrame.bottom), dark);
}

// Ink is found against the button-face colour inside each box. Left and right text must sit within
// 2 px of their edges and centred text within 3 px. A width over 60 px confirms each string was
// actually drawn.
TEST_F(Gallery, TextSitsWhereItsAlignmentPutsIt)
{
    const QRgb face = qtColor(GetSysColor(COLOR_BTNFACE)).rgb();
    const QRect left = inkBounds(*shot, face, rectOf(kLeftBox));
    const QRect centre = inkBounds(*shot, face, rectOf(kCentreBox));
    const QRect right = inkBounds(*shot, face, rectOf(kRightBox));
    ASSERT_FALSE(left.isEmpty());
    ASSERT_FALSE(centre.isEmpty());
    ASSERT_FALSE(right.isEmpty());
    EXPECT_LE(left.left() - kLeftBox.left, 2);
    EXPECT_NEAR(centre.center().x(), (kCentreBox.left + kCentreBox.right) / 2.0, 3);
    EXPECT_LE(kRightBox.right - 1 - right.right(), 2);
    for (const QRect& ink : {left, centre, right}) EXPECT_GT(ink.width(), 60);
}

// Neither picture may show the key colour. Greyed pixels must have equal channels of at least 128.
// A disc 40 px across has about 1257 pixels, less the part under the square, hence more than 900
// red.
TEST_F(Gallery, PicturesKeepTheirKeyColourOutAndTheGreyOneIsNeverDarkerThanMidGrey)
{
    const QRect picture(kPicture.x, kPicture.y, kPictureSize, kPictureSize);
    const QRect grey(kGreyPicture.x, kGreyPicture.y, kPictureSize, kPictureSize);
    const QColor face = colourOf(GetSysColor(COLOR_BTNFACE));
    int red = 0, greys = 0;
    for (int y = 0; y < kPictureSize; ++y) {
        for (int x = 0; x < kPictureSize; ++x) {
            const QColor c = shot->pixelColor(picture.topLeft() + QPoint(x, y));
            const QColor g = shot->pixelColor(grey.topLeft() + QPoint(x, y));
            EXPECT_NE(c, colourOf(kKey));
            EXPECT_NE(g, colourOf(kKey));
            if (c == QColor(220, 0, 0)) ++red;
            if (g != face) {
                EXPECT_EQ(g.red(), g.green());
                EXPECT_EQ(g.green(), g.blue());
                EXPECT_GE(g.red(), 128);
                ++greys;
            }
        }
    }
    EXPECT_GT(red, 900);     // the disc, 40 pixels across
    EXPECT_GT(greys, 1000);  // disc and square, greyed
    EXPECT_EQ(shot->pixelColor(picture.topLeft() + QPoint(1, kPictureSize - 2)), face);
}

TEST_F(Gallery, TheLabelIsOpaqueAndItsTextStopsAtItsEdge)
{
    // Both corners of the label carry the opaque background even where no text falls.
    EXPECT_EQ(shot->pixelColor(kLabel.right - 1, kLabel.bottom - 1), QColor(255, 255, 225));
    EXPECT_EQ(shot->pixelColor(kLabel.left, kLabel.top), QColor(255, 255, 225));
    const QRect ink = inkBounds(*shot, qRgb(255, 255, 225), rectOf(kLabel));
    ASSERT_FALSE(ink.isEmpty());
    // The sentence is longer than the label, so clipped ink reaches the label's last column, and
    // the next column shows button face.
    EXPECT_EQ(ink.right(), kLabel.right - 1);  // the sentence is longer than the label
    EXPECT_EQ(shot->pixelColor(kLabel.right, kLabel.top + 15), colourOf(GetSysColor(COLOR_BTNFACE)));
}

// At (10,10) inside the blend, each channel is near the average of the background and the green
// square's (0,200,0), within 3.
TEST_F(Gallery, AHalfAlphaBlendMixesThePictureWithTheBackground)
{
    const QColor face = colourOf(GetSysColor(COLOR_BTNFACE));
    const QColor got = shot->pixelColor(kBlend.x + 10, kBlend.y + 10);
    EXPECT_NEAR(got.red(), face.red() / 2, 3);
    EXPECT_NEAR(got.green(), (face.green() + 200) / 2, 3);
    EXPECT_NEAR(got.blue(), face.blue() / 2, 3);
}

}  // namespace
}  // namespace platform
