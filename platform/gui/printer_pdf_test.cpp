// Printing through the built-in PDF printer: its capabilities, a recorded page played into it
// (text read back with pdftotext, drawing checked on the page rendered by pdftoppm), and the same
// page played at full and half size into bitmaps.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "platform/gui/detail/cp1252.h"
#include "platform/gui/gdi_test_support.h"
#include "platform/profile.h"
#include "platform/system_profile.h"
#include "tests/scoped_env.h"
#include "tests/scratch_folder.h"

namespace platform {
namespace {

using testing::Canvas;
using testing::ensureApplication;
using testing::run;

// Matches the PDF printer's resolution.
constexpr int kDpi = 600;
constexpr double kA4WidthMm = 210, kA4HeightMm = 297;
// The A4 sheet in PDF points, rounded to whole points.
constexpr double kA4WidthPt = 595, kA4HeightPt = 842;  // the sheet as PDF files give it

// Millimetres to printer pixels, rounded: 5 mm is 5 / 25.4 * 600 = 118.1, so 118.
int pixelsOf(double mm) { return int(std::lround(mm / 25.4 * kDpi)); }
// Points to printer pixels, truncated: 595 gives 4958 and 842 gives 7016.
int pixelsOfPoints(double pt) { return int(pt * kDpi / 72); }

// Where things are on the recorded page, in printer pixels.
struct PageLayout {
    // 600 printer pixels is one inch, so the title starts one inch in from the top-left corner.
    POINT title{600, 600};
    RECT blueBox{600, 1500, 1600, 2500};
    RECT greenPicture{3000, 1500, 4000, 2500};
    int ruleY = 1000;
    int ruleLeft = 600, ruleRight = 4000;
};

// Records the page: a title in a 5 mm font, a thick red rule, a blue box and a green picture
// (a 40 x 40 bitmap stretched to 1000 x 1000).
void recordPage(const std::string& file, const PageLayout& at)
{
    HDC rec = CreateMetaFileA(file.c_str());
    ASSERT_NE(rec, nullptr);
    // A negative height asks for a character height, here 118 pixels, or 5 mm.
    HFONT font = CreateFontA(-pixelsOf(5), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldFont = SelectObject(rec, font);
    // A transparent background keeps a filled box from being drawn behind the title, which would
    // otherwise be counted by the colour checks.
    SetBkMode(rec, TRANSPARENT);
    SetTextColor(rec, RGB(0, 0, 0));
    const char* title = "Rapporto interventi - Città di Sì";
    TextOutA(rec, at.title.x, at.title.y, title, int(std::strlen(title)));

    HPEN red = CreatePen(PS_SOLID, 20, RGB(255, 0, 0));
    HGDIOBJ oldPen = SelectObject(rec, red);
    MoveToEx(rec, at.ruleLeft, at.ruleY, nullptr);
    LineTo(rec, at.ruleRight, at.ruleY);

    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(rec, &at.blueBox, blue);

    // A 40 x 40 bitmap of RGB(0,160,0); green 160 passes isGreen's threshold of 120. StretchBlt
    // enlarges it 25 times each way.
    Canvas picture(40, 40, RGB(0, 160, 0));
    StretchBlt(rec, at.greenPicture.left, at.greenPicture.top, at.greenPicture.right - at.greenPicture.left,
               at.greenPicture.bottom - at.greenPicture.top, picture.dc, 0, 0, 40, 40, SRCCOPY);

    SelectObject(rec, oldFont);
    SelectObject(rec, oldPen);
    // Closing writes the page file. The handle is only deleted here, and the tests read the file
    // back through GetEnhMetaFileA.
    HMETAFILE page = CloseMetaFile(rec);
    ASSERT_NE(page, nullptr);
    DeleteMetaFile(page);
    DeleteObject(font);
    DeleteObject(red);
    DeleteObject(blue);
}

// Bounds of the pixels that satisfy `is`.
QRect boundsWhere(const QImage& image, const std::function<bool(QColor)>& is)
{
    // r starts as a null rectangle, so when no pixel matches, the answer is empty. The tests
    // assert against that before comparing edges.
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (is(image.pixelColor(x, y))) r |= QRect(x, y, 1, 1);
    return r;
}

// The thresholds leave room for the blended colours at rendered edges. isDark matches none of the
// blue, green or red shapes, only the black text.
bool isBlue(QColor c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; }
bool isGreen(QColor c) { return c.green() > 120 && c.red() < 60 && c.blue() < 60; }
bool isRed(QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
bool isDark(QColor c) { return c.red() < 100 && c.green() < 100 && c.blue() < 100; }

class PdfPrinter : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(dir.isValid());
        // Both files live in the temporary folder, which is removed when the fixture ends.
        pageFile = (dir.path() + "/page1.wmf").toStdString();
        pdfFile = (dir.path() + "/stampa.pdf").toStdString();
    }
    QTemporaryDir dir;
    std::string pageFile, pdfFile;
    PageLayout layout;
};

TEST_F(PdfPrinter, IsAlwaysListedAndIsTheDefaultWhenTheSystemHasNoPrinter)
{
    // The profile is pre-filled with an entry named "Tolta"; unless a printer of that name exists,
    // the equality below shows that the section is rewritten rather than appended to.
    testing_support::ScopedEnv windows("PALOMBRA_REGISTRY", dir.path().toStdString());
    testing_support::writeFile(systemProfileFile(), "[Devices]\r\nTolta=winspool,CUPS:\r\n");
    const std::vector<std::string> names = printerNames();
    ASSERT_FALSE(names.empty());
    // The same list is what the system profile's [Devices] section now names.
    EXPECT_EQ(profileKeys(kDevicesSection, dir.path().toStdString() + "/WIN.INI"), names);
    EXPECT_EQ(names.back(), kPdfPrinterName);
    const std::string fallback = defaultPrinterName();
    EXPECT_NE(std::find(names.begin(), names.end(), fallback), names.end());
    // Only a system with no printers of its own must fall back to the PDF printer.
    if (names.size() == 1) {
        EXPECT_EQ(fallback, kPdfPrinterName);
    }
    EXPECT_EQ(CreateDCA(nullptr, "Stampante che non esiste", nullptr, nullptr), nullptr);
}

TEST_F(PdfPrinter, AnswersTheCapabilitiesOfAnA4SheetAt600PixelsPerInch)
{
    struct Case {
        short orientation;
        double widthMm, heightMm, widthPt, heightPt;
    };
    // Landscape swaps the sheet's width and height.
    for (const Case& c : {Case{DMORIENT_PORTRAIT, kA4WidthMm, kA4HeightMm, kA4WidthPt, kA4HeightPt},
                          Case{DMORIENT_LANDSCAPE, kA4HeightMm, kA4WidthMm, kA4HeightPt, kA4WidthPt}}) {
        DEVMODEA mode;
        mode.dmOrientation = c.orientation;
        HDC dc = CreateDCA(nullptr, kPdfPrinterName, nullptr, &mode);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), kDpi);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), kDpi);
        // HORZRES is in pixels, for example 4958 plus or minus 1 in portrait. HORZSIZE is in
        // millimetres.
        EXPECT_NEAR(GetDeviceCaps(dc, HORZRES), pixelsOfPoints(c.widthPt), 1);
        EXPECT_NEAR(GetDeviceCaps(dc, VERTRES), pixelsOfPoints(c.heightPt), 1);
        EXPECT_NEAR(GetDeviceCaps(dc, HORZSIZE), c.widthMm, 1);
        EXPECT_NEAR(GetDeviceCaps(dc, VERTSIZE), c.heightMm, 1);
        // Zero offsets follow from the full-page, zero-margin setup of the PDF printer.
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), 0);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, HORZRES));
        DeleteDC(dc);
    }
}

TEST_F(PdfPrinter, PrintsARecordedPageWithSelectableTextAndTheDrawingWhereItBelongs)
{
    recordPage(pageFile, layout);
    HENHMETAFILE page = GetEnhMetaFileA(pageFile.c_str());
    ASSERT_NE(page, nullptr);
    ENHMETAHEADER header;
    // The header call answers the size it filled in, which must be the whole header.
    ASSERT_EQ(GetEnhMetaFileHeader(page, sizeof header, &header), sizeof header);

    HDC printer = CreateDCA(nullptr, kPdfPrinterName, nullptr, nullptr);
    ASSERT_NE(printer, nullptr);
    DOCINFOA doc;
    doc.lpszDocName = "Rapporto";
    doc.lpszOutput = pdfFile.c_str();
    ASSERT_GT(StartDocA(printer, &doc), 0);
    ASSERT_GT(StartPage(printer), 0);
    // Played into its own bounds, the page lands where it was recorded, in printer pixels.
    EXPECT_TRUE(PlayEnhMetaFile(printer, page, &header.rclBounds));
    EXPECT_GT(EndPage(printer), 0);
    // A second page with text drawn straight on the printer.
    ASSERT_GT(StartPage(printer), 0);
    // 14 is the length of "Seconda pagina".
    TextOutA(printer, 600, 600, "Seconda pagina", 14);
    EXPECT_GT(EndPage(printer), 0);
    EXPECT_GT(EndDoc(printer), 0);
    DeleteDC(printer);
    DeleteEnhMetaFile(page);

    ASSERT_TRUE(QFile::exists(QString::fromStdString(pdfFile)));
    const QString text = QString::fromUtf8(run("pdftotext -layout '" + pdfFile + "' -").c_str());
    EXPECT_TRUE(text.contains(fromCp1252("Rapporto interventi - Città di Sì"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Seconda pagina"))) << text.toStdString();
    // pdftotext ends each page with a form feed, so two pages give exactly two.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 2);

    // The first word's box, in points (1/72 inch), starts where the text was placed.
    const QString boxes = QString::fromUtf8(run("pdftotext -f 1 -l 1 -bbox '" + pdfFile + "' -").c_str());
    const QRegularExpression word(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Rapporto<"));
    const auto m = word.match(boxes);
    ASSERT_TRUE(m.hasMatch()) << boxes.toStdString();
    // 600 pixels at 600 dpi is one inch, or 72 points; the tolerance leaves room for the glyph box
    // starting a little off the pen position.
    EXPECT_NEAR(m.captured(1).toDouble(), layout.title.x * 72.0 / kDpi, 2.0);
    EXPECT_NEAR(m.captured(2).toDouble(), layout.title.y * 72.0 / kDpi, 3.0);

    // Rendered at 60 pixels per inch, one pixel is ten printer pixels.
    const std::string png = dir.path().toStdString() + "/pagina";
    // At 60 pixels per inch, the box spanning printer pixels 600 to 1599 is expected at about 60
    // to 160 in the image.
    run("pdftoppm -r 60 -f 1 -l 1 -png -singlefile '" + pdfFile + "' '" + png + "'");
    QImage sheet(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(sheet.isNull());
    sheet.save(QString::fromStdString(testing::artefactDir() + "/pdf_page.png"));
    struct Expect {
        const char* what;
        std::function<bool(QColor)> is;
        QRect where;  // printer pixels
    };
    const Expect expected[] = {
        {"blue box", isBlue, QRect(QPoint(layout.blueBox.left, layout.blueBox.top), QPoint(layout.blueBox.right - 1, layout.blueBox.bottom - 1))},
        {"green picture", isGreen, QRect(QPoint(layout.greenPicture.left, layout.greenPicture.top), QPoint(layout.greenPicture.right - 1, layout.greenPicture.bottom - 1))},
        {"red rule", isRed, QRect(QPoint(layout.ruleLeft, layout.ruleY - 10), QPoint(layout.ruleRight, layout.ruleY + 9))},
    };
    for (const Expect& e : expected) {
        const QRect found = boundsWhere(sheet, e.is);
        ASSERT_FALSE(found.isEmpty()) << e.what;
        EXPECT_NEAR(found.left(), e.where.left() / 10.0, 1.5) << e.what;
        EXPECT_NEAR(found.top(), e.where.top() / 10.0, 1.5) << e.what;
        EXPECT_NEAR(found.right(), e.where.right() / 10.0, 1.5) << e.what;
        EXPECT_NEAR(found.bottom(), e.where.bottom() / 10.0, 1.5) << e.what;
    }
    // Only the strip above the rule is searched, ruleY / 10 - 3 = 97 rows. That keeps the rule and
    // boxes out, so the dark pixels found there are the title.
    const QRect ink = boundsWhere(sheet.copy(0, 0, sheet.width(), layout.ruleY / 10 - 3), isDark);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.left(), layout.title.x / 10.0, 2);
    EXPECT_NEAR(ink.top(), layout.title.y / 10.0, 3);
    // A point halfway across and three quarters down lies below everything drawn, so it must be
    // white.
    EXPECT_TRUE(sheet.pixelColor(sheet.width() / 2, sheet.height() * 3 / 4) == QColor(Qt::white));
}

TEST_F(PdfPrinter, APagePlayedAtHalfSizeKeepsItsProportions)
{
    recordPage(pageFile, layout);
    HENHMETAFILE page = GetEnhMetaFileA(pageFile.c_str());
    ASSERT_NE(page, nullptr);
    ENHMETAHEADER header;
    GetEnhMetaFileHeader(page, sizeof header, &header);
    const int pageWidth = pixelsOfPoints(kA4WidthPt), pageHeight = pixelsOfPoints(kA4HeightPt);

    // Played into a window of the page's size as the preview does: anisotropic mapping from
    // printer pixels to the target's pixels, the page played into its own bounds.
    auto render = [&](int width, int height) {
        auto canvas = std::make_unique<Canvas>(width, height);
        // The window extent is the sheet in printer pixels (4958 x 7016) and the viewport is the
        // canvas. Logical printer pixels therefore scale to 1/10 (495 x 701) and 1/20 (247 x 350).
        SetMapMode(canvas->dc, MM_ANISOTROPIC);
        SetWindowExtEx(canvas->dc, pageWidth, pageHeight, nullptr);
        SetViewportExtEx(canvas->dc, width, height, nullptr);
        EXPECT_TRUE(PlayEnhMetaFile(canvas->dc, page, &header.rclBounds));
        // The image is copied so it outlives the canvas, which is destroyed when the lambda
        // returns.
        return canvas->image().copy();
    };
    const QImage full = render(pageWidth / 10, pageHeight / 10);
    const QImage half = render(pageWidth / 20, pageHeight / 20);
    full.save(QString::fromStdString(testing::artefactDir() + "/page_full.png"));
    half.save(QString::fromStdString(testing::artefactDir() + "/page_half.png"));
    // For each colour, the half-size bounds must be half the full-size ones, with rounding slack.
    for (auto is : {isBlue, isGreen, isRed, isDark}) {
        const QRect a = boundsWhere(full, is), b = boundsWhere(half, is);
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(b.isEmpty());
        EXPECT_NEAR(b.left(), a.left() / 2.0, 1.0);
        EXPECT_NEAR(b.top(), a.top() / 2.0, 1.0);
        EXPECT_NEAR(b.width(), a.width() / 2.0, 1.5);
        EXPECT_NEAR(b.height(), a.height() / 2.0, 1.5);
    }
    const QRect fullBox = boundsWhere(full, isBlue);
    // At 1/10, the box's left edge at 600 becomes 60 and its width of 1000 becomes 100.
    EXPECT_NEAR(fullBox.left(), layout.blueBox.left / 10.0, 1.0);
    EXPECT_NEAR(fullBox.width(), (layout.blueBox.right - layout.blueBox.left) / 10.0, 1.0);
    DeleteEnhMetaFile(page);
}

TEST_F(PdfPrinter, RefusesAFileThatIsNotAPage)
{
    // Three contents must all be refused: an empty file, the bare string "PLBPAGE1", and plain
    // text.
    for (const QByteArray& content : {QByteArray(), QByteArray("PLBPAGE1"), QByteArray("not a page at all, just text")}) {
        QFile f(QString::fromStdString(pageFile));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        EXPECT_EQ(GetEnhMetaFileA(pageFile.c_str()), nullptr) << content.toStdString();
    }
    EXPECT_EQ(GetEnhMetaFileA((dir.path() + "/missing.wmf").toStdString().c_str()), nullptr);
}

}  // namespace
}  // namespace platform
