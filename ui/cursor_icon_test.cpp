// Cursors and icons: system cursors by name, files and resources, and what End releases.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

#include "platform/gui/gdi.h"
#include "platform/gui/gdi_resources.h"
#include "ui/cursor.h"
#include "ui/drawing_test_support.h"
#include "ui/icon.h"
#include "ui/ui_test_support.h"
#include "ui/window.h"

namespace ui {
namespace {

using namespace platform;

// An .ico file of one 16 x 16 picture of one colour.
QByteArray iconBytes(QRgb colour)
{
    // The picture is encoded by Qt's ico writer into memory, so the same bytes can become a file
    // or a registered resource.
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(colour);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "ico").write(picture);
    return out;
}

// A failed open only marks the test failed. The path is still returned, so each case goes on and
// fails on its own expectation.
std::string writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.path() + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path.toStdString();
}

TEST(Cursor, PredefinedNamesInAnyCaseAreTheSharedSystemCursors)
{
    testing::application();
    struct Case {
        const char* name;
        int id;
    };
    const Case cases[] = {{"ARROW", IDC_ARROW},       {"ibeam", IDC_IBEAM},       {"Wait", IDC_WAIT},
                          {"CROSS", IDC_CROSS},       {"UPARROW", IDC_UPARROW},   {"size", IDC_SIZEALL},
                          {"ICON", IDC_ICON},         {"SIZENWSE", IDC_SIZENWSE}, {"SIZENESW", IDC_SIZENESW},
                          {"sizewe", IDC_SIZEWE},     {"SIZENS", IDC_SIZENS},     {"hand", IDC_HAND}};
    for (const Case& c : cases) {
        // A real-looking .cur file name goes with every case to show that a predefined name wins
        // over cName.
        TCursor cursor("ignored.cur", c.name);
        EXPECT_TRUE(cursor.lPredef) << c.name;
        EXPECT_EQ(cursor.hCursor, LoadCursorA(nullptr, MAKEINTRESOURCEA(c.id))) << c.name;
        cursor.End();
        EXPECT_NE(cursor.hCursor, nullptr) << c.name << ": a system cursor is never destroyed";
    }
    // CURSORHAND answers the same shared handle as the "hand" case above.
    EXPECT_EQ(CURSORHAND(), LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_HAND)));
}

TEST(Cursor, FilesAndResourcesAreLoadedAndEndedAndUnknownNamesLoadNothing)
{
    testing::application();
    QTemporaryDir dir;
    QByteArray cur = iconBytes(qRgba(0, 0, 255, 255));
    cur[2] = 2;  // an .ico with the type word of a cursor
    // The case below expects this file to load, so the upper-case extension still counts as a
    // cursor file.
    const std::string file = writeFile(dir, "zoom.CUR", cur);
    // The same bytes are registered as "LENTE" and looked up below as "lente", so resource names
    // are expected to compare without case.
    addImageResource(ResourceKind::Cursor, "LENTE", cur.toStdString());

    struct Case {
        std::string name;
        bool loads;
    };
    // none.cur has the extension but no file, so it falls to the resource lookup, which finds
    // nothing. The empty name skips both loads.
    const Case cases[] = {{file, true},
                          {writeFile(dir, "app.ico", iconBytes(qRgba(255, 0, 0, 255))), true},
                          {"lente", true},
                          {dir.path().toStdString() + "/none.cur", false},  // no file, no such resource
                          {"NESSUNO", false},
                          {"", false}};
    for (const Case& c : cases) {
        TCursor cursor(c.name);
        // With no cPredef nothing is shared, so End must destroy every loaded cursor and leave
        // each handle null.
        EXPECT_FALSE(cursor.lPredef) << c.name;
        EXPECT_EQ(cursor.hCursor != nullptr, c.loads) << c.name;
        cursor.End();
        EXPECT_EQ(cursor.hCursor, nullptr) << c.name;
    }
}

TEST(Icon, LoadsTheFirstIconOfAFileOrAResourceAndDrawsIt)
{
    testing::application();
    QTemporaryDir dir;
    const std::string file = writeFile(dir, "blue.ico", iconBytes(qRgba(0, 0, 255, 255)));
    addImageResource(ResourceKind::Icon, "ROSSA", iconBytes(qRgba(255, 0, 0, 255)).toStdString());

    struct Case {
        const char* res;
        std::string file;
        COLORREF colour;  // what it draws; 0 when it loads nothing
    };
    // A colour of 0 stands for "nothing loaded". This works because none of the icons made here
    // draws black.
    const Case cases[] = {{"", file, RGB(0, 0, 255)},
                          {"ROSSA", file, RGB(0, 0, 255)},  // a file wins over a resource
                          {"rossa", "", RGB(255, 0, 0)},
                          {"NESSUNA", "", 0},
                          {"", dir.path().toStdString() + "/none.ico", 0}};
    for (const Case& c : cases) {
        TIcon icon(c.res, c.file);
        // The names are kept as given even when nothing loads.
        EXPECT_EQ(icon.cResName, c.res);
        EXPECT_EQ(icon.cIcoFile, c.file);
        ASSERT_EQ(icon.hIcon != nullptr, c.colour != 0) << c.res << " " << c.file;
        if (icon.hIcon) {
            testing::Canvas canvas(40, 40, RGB(255, 255, 255));
            ASSERT_TRUE(DrawIcon(canvas.dc, 0, 0, icon.hIcon));
            // The point (16, 16) lies outside the 16 x 16 source picture. The expected colour
            // there means the icon is drawn larger, at the 32 x 32 the control below takes.
            EXPECT_EQ(canvas.at(16, 16), c.colour);
        }
        icon.End();
        EXPECT_EQ(icon.hIcon, nullptr);
    }
}

TEST(Icon, AsAControlItShowsTheIconAndAnswersAClick)
{
    testing::application();
    addImageResource(ResourceKind::Icon, "VERDE", iconBytes(qRgba(0, 160, 0, 255)).toStdString());
    TWindow container;
    WindowArgs args;
    args.nBottom = 119;
    args.nRight = 199;
    container.New(args);
    ShowWindow(container.hWnd, SW_SHOW);

    std::vector<std::pair<int, int>> clicks;
    TIcon* icon = TIcon::New(10, 20, "VERDE", "", false,
                             [&](int nRow, int nCol, WPARAM, TWindow&) -> Reply {
                                 clicks.emplace_back(nRow, nCol);
                                 return 0;
                             },
                             container);
    ASSERT_NE(icon->hWnd, nullptr);
    EXPECT_EQ(GetParent(icon->hWnd), container.hWnd);
    // The corners are inclusive: 10 + 32 - 1 = 41 and 20 + 32 - 1 = 51.
    EXPECT_EQ(GETCOORS(icon->hWnd), (std::vector<int>{10, 20, 41, 51})) << "32 x 32 at (10, 20)";
    EXPECT_EQ(container.aControls.back(), icon);

    // Pixels are read only once the frame is exposed. settle then retries until the icon's
    // painting has landed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ui::testing::frameOf(container.hWnd)));
    UpdateWindow(icon->hWnd);
    HDC dc = GetDC(icon->hWnd);
    EXPECT_TRUE(ui::testing::settle([&] { return GetPixel(dc, 16, 16) == RGB(0, 160, 0); }))
        << "what shows is " << std::hex << GetPixel(dc, 16, 16);
    ReleaseDC(icon->hWnd, dc);

    QTest::mouseClick(ui::testing::mouseOf(icon->hWnd), Qt::LeftButton, {}, QPoint(5, 7));
    ASSERT_EQ(clicks.size(), 1u);
    // The click at x 5, y 7 reaches the handler as nRow 7 and nCol 5, so rows are y and columns
    // are x.
    EXPECT_EQ(clicks[0], std::make_pair(7, 5));

    // End releases the icon handle only. The control stays in the container and goes with it.
    icon->End();
    EXPECT_EQ(icon->hIcon, nullptr);
    DestroyWindow(container.hWnd);
}

}  // namespace
}  // namespace ui
