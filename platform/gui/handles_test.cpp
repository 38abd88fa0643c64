// Menu, accelerator and drawing handles: a handle kept past its object's destruction is refused
// by every call, and never comes back as the handle of a later object.
#include "platform/gui/handles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <functional>
#include <set>

#include "platform/gui/gdi.h"
#include "platform/gui/gdi_resources.h"
#include "platform/gui/gdi_test_support.h"
#include "platform/gui/menu_menus.h"
#include "platform/gui/win_constants.h"
#include "platform/gui/win_window.h"

namespace platform {
namespace {

// Writes a 16 by 16 opaque green picture as an .ico file through Qt's image writer. With a hot
// spot of zero or more, the header is patched into a cursor file whose hot spot is that many
// pixels in from the left and top.
QByteArray iconBytes(int cursorHotSpot = -1)
{
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 200, 0, 255));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "ico").write(picture);
    if (cursorHotSpot >= 0) {
        out[2] = 2;  // a cursor file: type 2, hot spot in the entry
        // Offsets 10 and 12 are the first directory entry's x and y hot spot words, which follow
        // the six-byte header and the entry's four size and colour bytes. Only the low byte is
        // written, so the hot spot must be below 256.
        out[10] = char(cursorHotSpot);
        out[12] = char(cursorHotSpot);
    }
    return out;
}

// One family of handles: how to make an object, destroy it, and use it through a call that
// answers whether the handle was accepted.
struct Family {
    const char* name;
    // Every handle travels as a plain number, so one loop can drive all families alike.
    std::function<std::uintptr_t()> make;
    std::function<bool(std::uintptr_t)> destroy;
    // Answers true when the call took the handle.
    std::function<bool(std::uintptr_t)> use;
};

// Turns a raw value back into the handle type the call under test expects.
template <class H>
H as(std::uintptr_t v)
{
    return reinterpret_cast<H>(v);
}

// The families; the calls that draw draw on the canvas.
std::vector<Family> families(testing::Canvas& canvas)
{
    // Pens, brushes, fonts and bitmaps share one path. DeleteObject destroys, and GetObjectA with
    // no buffer serves as the use, expected to answer nonzero for a live object and zero for a
    // stale one.
    auto gdi = [](const char* name, std::function<HGDIOBJ()> make) {
        return Family{name, [make] { return std::uintptr_t(make()); },
                      [](std::uintptr_t h) { return DeleteObject(as<HGDIOBJ>(h)) != 0; },
                      [](std::uintptr_t h) { return GetObjectA(as<HGDIOBJ>(h), 0, nullptr) != 0; }};
    };
    return {
        {"menu", [] { return std::uintptr_t(CreatePopupMenu()); },
         [](std::uintptr_t h) { return DestroyMenu(as<HMENU>(h)); },
         [](std::uintptr_t h) { return AppendMenu(as<HMENU>(h), MF_STRING, 7, "&Apri"); }},
        {"accelerator table",
         [] {
             // A single entry lets the use check that CopyAcceleratorTable, given no buffer,
             // answers a size of exactly one.
             ACCEL entry{FVIRTKEY | FCONTROL, 'S', 7};
             return std::uintptr_t(CreateAcceleratorTable(&entry, 1));
         },
         [](std::uintptr_t h) { return DestroyAcceleratorTable(as<HACCEL>(h)); },
         [](std::uintptr_t h) { return CopyAcceleratorTable(as<HACCEL>(h), nullptr, 0) == 1; }},
        {"device context", [] { return std::uintptr_t(CreateCompatibleDC(nullptr)); },
         [](std::uintptr_t h) { return DeleteDC(as<HDC>(h)) != 0; },
         [](std::uintptr_t h) { return SetBkMode(as<HDC>(h), TRANSPARENT) != 0; }},
        gdi("pen", [] { return HGDIOBJ(CreatePen(PS_SOLID, 1, RGB(1, 2, 3))); }),
        gdi("brush", [] { return HGDIOBJ(CreateSolidBrush(RGB(200, 0, 0))); }),
        gdi("font", [] { return HGDIOBJ(CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial")); }),
        gdi("bitmap", [&canvas] { return HGDIOBJ(CreateCompatibleBitmap(canvas.dc, 4, 4)); }),
        {"region", [] { return std::uintptr_t(CreateRectRgn(0, 0, 4, 4)); },
         [](std::uintptr_t h) { return DeleteObject(as<HRGN>(h)) != 0; },
         [&canvas](std::uintptr_t h) { return SelectClipRgn(canvas.dc, as<HRGN>(h)) != RGN_ERROR; }},
        {"icon", [] { return std::uintptr_t(LoadIconA(reinterpret_cast<HINSTANCE>(1), "HANDLEICON")); },
         [](std::uintptr_t h) { return DestroyIcon(as<HICON>(h)) != 0; },
         [&canvas](std::uintptr_t h) { return DrawIcon(canvas.dc, 0, 0, as<HICON>(h)) != 0; }},
        {"cursor", [] { return std::uintptr_t(LoadCursorA(reinterpret_cast<HINSTANCE>(1), "HANDLECURSOR")); },
         [](std::uintptr_t h) { return DestroyCursor(as<HCURSOR>(h)) != 0; },
         [](std::uintptr_t h) {
             // The cursor's use is judged by whether GetCursor answers it afterwards. The earlier
             // cursor is put back so later rounds start from the same state.
             const HCURSOR before = GetCursor();
             SetCursor(as<HCURSOR>(h));
             const bool taken = GetCursor() == as<HCURSOR>(h);
             SetCursor(before);
             return taken;
         }},
    };
}

class StaleHandles : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::ensureApplication();
        // The icon and cursor families load these two names, so both are registered before each
        // test.
        addImageResource(ResourceKind::Icon, "HANDLEICON", iconBytes().toStdString());
        addImageResource(ResourceKind::Cursor, "HANDLECURSOR", iconBytes(3).toStdString());
    }
};

TEST_F(StaleHandles, ADestroyedObjectsHandleIsRefusedAndDoesNotReachTheNextObject)
{
    testing::Canvas canvas(8, 8);
    for (const Family& f : families(canvas)) {
        SCOPED_TRACE(f.name);
        const std::uintptr_t old = f.make();
        ASSERT_NE(old, 0u);
        ASSERT_TRUE(f.use(old));
        ASSERT_TRUE(f.destroy(old));
        // The next object is made while the old handle is still held, so a reused slot would show
        // up as next equal to old.
        const std::uintptr_t next = f.make();
        ASSERT_NE(next, 0u);
        EXPECT_NE(next, old);
        // The stale handle must be refused even though a live object of the same kind now exists.
        EXPECT_FALSE(f.use(old));
        EXPECT_FALSE(f.destroy(old));  // a second destroy fails and leaves the new object alone
        EXPECT_TRUE(f.use(next));
        EXPECT_TRUE(f.destroy(next));
    }
}

TEST_F(StaleHandles, HandlesAreNotRepeatedAcrossManyObjectsMadeAndDestroyedInTurn)
{
    testing::Canvas canvas(8, 8);
    for (const Family& f : families(canvas)) {
        SCOPED_TRACE(f.name);
        std::set<std::uintptr_t> seen;
        // The families run two hundred make and destroy rounds each. With each object gone before
        // the next is made, freed slots get reused, and every value must still be fresh.
        for (int i = 0; i < 200; ++i) {
            const std::uintptr_t h = f.make();
            ASSERT_NE(h, 0u);
            ASSERT_TRUE(seen.insert(h).second) << "handle repeated at round " << i;
            ASSERT_TRUE(f.destroy(h));
        }
    }
}

TEST_F(StaleHandles, AStockObjectSelectedIntoALiveContextAnswersItsDeletionAndStays)
{
    testing::Canvas canvas(4, 4);  // holds the stock system font, pen and brush selected
    for (int index : {SYSTEM_FONT, BLACK_PEN, WHITE_BRUSH}) {
        HGDIOBJ stock = GetStockObject(index);
        // Deleting a stock object answers success but leaves it in place. It still answers
        // GetObjectA, and GetStockObject gives the same handle again.
        EXPECT_TRUE(DeleteObject(stock)) << index;
        EXPECT_NE(GetObjectA(stock, 0, nullptr), 0) << index;
        EXPECT_EQ(GetStockObject(index), stock) << index;
    }
    // An object of the program's own stays while a context holds it, and goes once released.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
    HGDIOBJ previous = SelectObject(canvas.dc, pen);
    // While selected into the canvas the pen cannot be deleted. Putting the earlier object back
    // releases it, and the next delete succeeds.
    EXPECT_FALSE(DeleteObject(pen));
    SelectObject(canvas.dc, previous);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectA(pen, 0, nullptr), 0);
}

TEST_F(StaleHandles, ADeletedBrushFillsNothingWhereANewBrushWasMade)
{
    testing::Canvas canvas(10, 10);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    ASSERT_TRUE(DeleteObject(red));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    const RECT all{0, 0, 10, 10};
    // Filling with the stale red handle answers 0 and draws nothing, so the centre pixel keeps the
    // canvas's white.
    EXPECT_EQ(FillRect(canvas.dc, &all, red), 0);
    EXPECT_EQ(canvas.at(5, 5), RGB(255, 255, 255));
    EXPECT_NE(FillRect(canvas.dc, &all, blue), 0);
    EXPECT_EQ(canvas.at(5, 5), RGB(0, 0, 255));
    DeleteObject(blue);
}

TEST_F(StaleHandles, ADestroyedMenusHandleAddsNothingToTheMenuMadeAfterIt)
{
    HMENU first = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(first, MF_STRING, 1, "&Uno"));
    ASSERT_TRUE(DestroyMenu(first));
    HMENU second = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(second, MF_STRING, 2, "&Due"));
    // The stale menu handle is no menu, takes no item, and its count is -1. The item aimed at it
    // never reaches second, which keeps only its own item with identifier 2.
    EXPECT_FALSE(IsMenu(first));
    EXPECT_FALSE(AppendMenu(first, MF_STRING, 3, "&Tre"));
    EXPECT_EQ(GetMenuItemCount(first), -1);
    EXPECT_EQ(GetMenuItemCount(second), 1);
    EXPECT_EQ(GetMenuItemID(second, 0), 2u);
    DestroyMenu(second);
}

}  // namespace
}  // namespace platform
