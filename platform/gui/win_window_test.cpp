// Windows over real Qt widgets: subclassing order and declined messages, typing through a
// filtering subclass, clicks reaching the parent, window slots, family and geometry.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cctype>

#include "platform/gui/gdi_icon.h"
#include "platform/gui/gdi_syscolor.h"
#include "platform/gui/gui_test_support.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"
#include "platform/gui/win_window.h"

namespace platform {
namespace {

// Records every WM_CHAR the two subclass procedures see, as "outer x" or "inner x" in call order,
// so a test can compare the whole sequence at once; tests clear it before typing so earlier
// messages do not count.
std::vector<std::string> journal;
// The procedure innerProc and digitsOnly hand messages on to; it must be assigned from
// SubclassWindow's answer before any character reaches the window, since both forward through it.
WNDPROC innerPrevious = nullptr;
// Holds what SubclassWindow answered when outerProc was installed, which in the first test is
// innerProc, so outerProc chains into innerProc rather than straight into the edit's own
// procedure.
WNDPROC outerPrevious = nullptr;
enum class Consumer { None, Outer, Inner };
// Picks which subclass swallows WM_CHAR by answering 0 without passing it on; with None every
// character reaches the edit's own procedure.
Consumer consumer = Consumer::None;

LRESULT innerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CHAR) {
        journal.push_back("inner " + std::string(1, char(w)));
        // Answering here ends the chain, so the edit's original procedure never sees the character
        // and the text stays empty.
        if (consumer == Consumer::Inner) return 0;
    }
    return CallWindowProc(innerPrevious, h, m, w, l);
}

LRESULT outerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CHAR) {
        journal.push_back("outer " + std::string(1, char(w)));
        if (consumer == Consumer::Outer) return 0;
    }
    return CallWindowProc(outerPrevious, h, m, w, l);
}

// Lets through control characters and digits only.
LRESULT digitsOnly(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Characters below 32 (backspace is 8) always pass; for example '-' is 45 and not a digit, so
    // it is dropped, while '5' is handed on.
    if (m == WM_CHAR && w >= 32 && !std::isdigit(int(w))) return 0;
    // Shares innerPrevious with innerProc, so each test using this filter assigns it from
    // SubclassWindow(edit, digitsOnly) before typing.
    return CallWindowProc(innerPrevious, h, m, w, l);
}

// One WM_COMMAND as the frame received it: the control id from the low word of wParam, the
// notification code from the high word, the sender from lParam.
struct Command {
    int id;
    int code;
    HWND from;
};
std::vector<Command> commands;

LRESULT frameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) commands.push_back({LOWORD(w), HIWORD(w), reinterpret_cast<HWND>(l)});
    // Every message, WM_COMMAND included, still goes to DefWindowProc, so the frame keeps default
    // behaviour while commands are logged.
    return DefWindowProc(h, m, w, l);
}

class WindowTest : public ::testing::Test {
protected:
    // Creates a visible top-level frame with frameProc, waits until its Qt frame is active so
    // simulated keys and clicks land in it, then clears both logs so creation and showing leave
    // nothing behind.
    void SetUp() override {
        frame = testing::makeWindow("TESTFRAME", frameProc, WS_OVERLAPPEDWINDOW, 400, 300);
        ASSERT_NE(frame, nullptr);
        ShowWindow(frame, SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowActive(windowFromHandle(frame)->frame));
        journal.clear();
        commands.clear();
    }
    void TearDown() override { DestroyWindow(frame); }

    // A child edit at (10, 10), 200 by 24, id 100, with any extra style bits ORed in; it takes the
    // focus so typed keys go to it.
    HWND makeEdit(DWORD style = 0) {
        HWND e = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, 10, 200, 24, frame, 100);
        SetFocus(e);
        return e;
    }
    // The Qt widget that takes keyboard input for the window; tests type into it so characters
    // arrive as WM_CHAR through the subclass chain.
    QWidget* widgetOf(HWND h) { return windowFromHandle(h)->inputTarget; }

    HWND frame = nullptr;
};

// The procedure installed last runs first. With no consumer both log each key and the text is
// "ab"; when outer consumes, inner never logs; when inner consumes, both log yet nothing reaches
// the edit.
TEST_F(WindowTest, SubclassedTwiceTheLatestProcedureRunsFirstAndDeclinedKeysReachTheWidget) {
    struct Case {
        Consumer consumer;
        std::vector<std::string> journal;
        std::string text;
    };
    const std::vector<Case> cases = {
        {Consumer::None, {"outer a", "inner a", "outer b", "inner b"}, "ab"},
        {Consumer::Outer, {"outer a", "outer b"}, ""},
        {Consumer::Inner, {"outer a", "inner a", "outer b", "inner b"}, ""},
    };
    for (const Case& c : cases) {
        HWND edit = makeEdit();
        innerPrevious = SubclassWindow(edit, innerProc);
        outerPrevious = SubclassWindow(edit, outerProc);
        // GWL_WNDPROC answers the current procedure as a number, which after two subclassings is
        // outerProc.
        EXPECT_EQ(GetWindowLong(edit, GWL_WNDPROC), LPARAM(outerProc));
        consumer = c.consumer;
        journal.clear();
        QTest::keyClicks(widgetOf(edit), QStringLiteral("ab"));
        EXPECT_EQ(journal, c.journal);
        EXPECT_EQ(GetWindowText(edit), c.text);
        // The Qt line edit's own text must match the window text, showing declined characters
        // never reached the widget at all.
        EXPECT_EQ(static_cast<QLineEdit*>(widgetOf(edit))->text().toStdString(), c.text);
        // Each case starts over with a fresh edit so no subclass or text carries into the next
        // case.
        DestroyWindow(edit);
    }
}

TEST_F(WindowTest, AnEditSubclassedToDigitsKeepsExactlyTheDigitsTyped) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    // Only digits survive: "-12.5e3" keeps 1, 2, 5 and 3 giving "1253"; letters, punctuation and
    // the space (32) are dropped; "xyz" leaves the edit empty.
    for (const Case c : {Case{"a1b2c3", "123"}, Case{"-12.5e3", "1253"}, Case{"Via Roma, 40!", "40"}, Case{"xyz", ""}}) {
        HWND edit = makeEdit();
        innerPrevious = SubclassWindow(edit, digitsOnly);
        QTest::keyClicks(widgetOf(edit), QString::fromUtf8(c.typed));
        EXPECT_EQ(GetWindowText(edit), c.kept) << c.typed;
        DestroyWindow(edit);
    }
}

// Typing "123" then backspace leaves "12"; SendMessage takes the same path as typing, so 'x' is
// dropped and '7' is kept, giving "127".
TEST_F(WindowTest, BackspaceAndCharactersSentByProgramPassTheDigitFilterLikeTypedOnes) {
    HWND edit = makeEdit();
    innerPrevious = SubclassWindow(edit, digitsOnly);
    QTest::keyClicks(widgetOf(edit), QStringLiteral("123"));
    QTest::keyClick(widgetOf(edit), Qt::Key_Backspace);
    SendMessage(edit, WM_CHAR, 'x', 0);
    SendMessage(edit, WM_CHAR, '7', 0);
    EXPECT_EQ(GetWindowText(edit), "127");
}

// For every style a click sends exactly one WM_COMMAND to the parent with id 42, BN_CLICKED and
// the button's handle; only the automatic kinds end up checked.
TEST_F(WindowTest, AClickedButtonNotifiesItsParentAndOnlyAutomaticKindsChangeTheirCheck) {
    struct Case {
        DWORD style;
        UINT checkAfterClick;
    };
    for (const Case c : {Case{BS_PUSHBUTTON, BST_UNCHECKED}, Case{BS_AUTOCHECKBOX, BST_CHECKED},
                         Case{BS_CHECKBOX, BST_UNCHECKED}, Case{BS_AUTORADIOBUTTON, BST_CHECKED},
                         Case{BS_RADIOBUTTON, BST_UNCHECKED}}) {
        commands.clear();
        HWND button = CreateWindowEx(0, "BUTTON", "&Conferma", WS_CHILD | WS_VISIBLE | c.style, 20, 20, 120, 30, frame, 42);
        // mouseTarget is the widget that receives the window's mouse input, so the click goes
        // through the button's own handling.
        QTest::mouseClick(windowFromHandle(button)->mouseTarget, Qt::LeftButton);
        // An assertion, so commands[0] is never read when no command arrived.
        ASSERT_EQ(commands.size(), 1u) << c.style;
        EXPECT_EQ(commands[0].id, 42);
        EXPECT_EQ(commands[0].code, BN_CLICKED);
        EXPECT_EQ(commands[0].from, button);
        EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), LRESULT(c.checkAfterClick)) << c.style;
        DestroyWindow(button);
    }
}

// WS_GROUP on a starts the group {a, b} and on c starts another; clicking b unchecks a but leaves
// c, which belongs to a different group, checked.
TEST_F(WindowTest, AutomaticRadioButtonsUncheckTheOthersOfTheirGroupOnly) {
    HWND a = CreateWindowEx(0, "BUTTON", "A", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 0, 0, 80, 20, frame, 1);
    HWND b = CreateWindowEx(0, "BUTTON", "B", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 20, 80, 20, frame, 2);
    HWND c = CreateWindowEx(0, "BUTTON", "C", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 0, 40, 80, 20, frame, 3);
    SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(c, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(b, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
}

TEST_F(WindowTest, SlotsPropertiesAndFamilyAnswerWhatWasSet) {
    HWND first = CreateWindowEx(0, "STATIC", "Uno", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, frame, 7);
    HWND second = CreateWindowEx(0, "STATIC", "Due", WS_CHILD, 0, 30, 50, 20, frame, 8);
    // A fresh window's user data is 0, which is what SetWindowLong answers as the previous value.
    EXPECT_EQ(SetWindowLong(first, GWL_USERDATA, 3), 0);
    EXPECT_EQ(GetWindowLong(first, GWL_USERDATA), 3);
    EXPECT_TRUE(SetProp(first, "__KVTRANS", 99));
    // Property names compare without case: set in upper case, found in lower case.
    EXPECT_EQ(GetProp(first, "__kvtrans"), 99);
    EXPECT_EQ(RemoveProp(first, "__KVTRANS"), 99);
    // Once removed, the property answers 0.
    EXPECT_EQ(GetProp(first, "__KVTRANS"), 0);
    EXPECT_EQ(GetDlgItem(frame, 8), second);
    EXPECT_EQ(GetDlgCtrlID(second), 8);
    // GW_CHILD gives the first child in creation order and GW_HWNDNEXT walks its siblings, ending
    // in null after the last.
    EXPECT_EQ(GetWindow(frame, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetParent(second), frame);
    EXPECT_TRUE(IsChild(frame, second));
    EXPECT_TRUE(GetWindowLong(first, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(GetWindowLong(second, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(GetClassName(second), "STATIC");
    EXPECT_EQ(GetWindowText(second), "Due");
    EnableWindow(first, false);
    EXPECT_FALSE(IsWindowEnabled(first));
    // Disabling shows both through IsWindowEnabled and as the WS_DISABLED bit of the style slot.
    EXPECT_TRUE(GetWindowLong(first, GWL_STYLE) & WS_DISABLED);
    DestroyWindow(first);
    EXPECT_FALSE(IsWindow(first));
    // With first destroyed, second becomes the first child.
    EXPECT_EQ(GetWindow(frame, GW_CHILD), second);
}

TEST_F(WindowTest, ChildGeometryIsRelativeToTheParentClientAreaAndMapsToTheScreen) {
    HWND child = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 30, 40, 100, 50, frame, 1);
    RECT client;
    GetClientRect(child, &client);
    // A client rectangle always starts at 0, 0, so it is just the 100 by 50 size.
    EXPECT_EQ(client, (RECT{0, 0, 100, 50}));
    POINT p{5, 6};
    MapWindowPoints(child, frame, &p, 1);
    // Mapping to the parent adds the child's offset (30, 40): (5, 6) becomes (35, 46).
    EXPECT_EQ(p, (POINT{35, 46}));
    RECT outer, inner;
    GetWindowRect(frame, &outer);
    GetWindowRect(child, &inner);
    POINT origin;
    ClientToScreen(frame, &origin);
    EXPECT_EQ(inner.left - origin.x, 30);
    EXPECT_EQ(inner.top - origin.y, 40);
    // Moving also resizes; only the new width and height are checked.
    MoveWindow(child, 1, 2, 10, 20, true);
    GetWindowRect(child, &inner);
    EXPECT_EQ(inner.right - inner.left, 10);
    EXPECT_EQ(inner.bottom - inner.top, 20);
}

TEST_F(WindowTest, AClassNameIsTakenOnceAndAnUnknownClassMakesNoWindow) {
    WNDCLASS wc;
    wc.lpszClassName = "testframe";
    // Taken, because "TESTFRAME" from SetUp matches "testframe" without case.
    EXPECT_FALSE(RegisterClass(wc));
    EXPECT_EQ(CreateWindowEx(0, "NOSUCHCLASS", "", WS_CHILD, 0, 0, 1, 1, frame, 1), nullptr);
    // A WS_CHILD window with no parent is refused.
    EXPECT_EQ(CreateWindowEx(0, "EDIT", "", WS_CHILD, 0, 0, 1, 1, nullptr, 1), nullptr);
}

// A plain icon of one colour, made from an image file as ExtractIconA reads it.
HICON colourIcon(const QTemporaryDir& dir, const char* name, QColor colour) {
    // A 32 by 32 image filled with one colour, saved as PNG in the temporary directory and loaded
    // as icon index 0.
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.path() + "/" + name;
    image.save(path, "PNG");
    return ExtractIconA(nullptr, path.toStdString().c_str(), 0);
}

QColor iconColour(HWND hwnd, int size) {
    // Samples the centre pixel of the frame's icon at the given size.
    return windowFromHandle(hwnd)->frame->windowIcon().pixmap(size).toImage().pixelColor(size / 2, size / 2);
}

TEST_F(WindowTest, AWindowShowsItsOwnIconOrElseItsClasssIcon) {
    QTemporaryDir dir;
    HICON red = colourIcon(dir, "red.png", Qt::red);
    HICON blue = colourIcon(dir, "blue.png", Qt::blue);
    HICON green = colourIcon(dir, "green.png", Qt::green);
    ASSERT_TRUE(red && blue && green);
    WNDCLASS wc;
    wc.lpszClassName = "ICONED";
    wc.hIcon = red;
    ASSERT_TRUE(RegisterClass(wc));
    HWND hwnd = CreateWindowEx(0, "ICONED", "Icona", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, 0);
    EXPECT_EQ(iconColour(hwnd, 32), QColor(Qt::red));
    // The first WM_SETICON answers 0 because the window had no big icon of its own; the class icon
    // is not counted.
    EXPECT_EQ(SendMessage(hwnd, WM_SETICON, ICON_BIG, LPARAM(blue)), 0);
    EXPECT_EQ(iconColour(hwnd, 32), QColor(Qt::blue));
    EXPECT_EQ(iconColour(hwnd, 16), QColor(Qt::blue));  // alone, the big icon serves every size
    EXPECT_EQ(SendMessage(hwnd, WM_SETICON, ICON_SMALL, LPARAM(green)), 0);
    EXPECT_EQ(iconColour(hwnd, 32), QColor(Qt::blue));
    EXPECT_EQ(iconColour(hwnd, 16), QColor(Qt::green));
    EXPECT_EQ(SendMessage(hwnd, WM_GETICON, ICON_SMALL, 0), LRESULT(green));
    // Setting null answers the icon replaced; with both cleared the frame falls back to the class
    // icon.
    EXPECT_EQ(SendMessage(hwnd, WM_SETICON, ICON_BIG, 0), LRESULT(blue));
    EXPECT_EQ(SendMessage(hwnd, WM_SETICON, ICON_SMALL, 0), LRESULT(green));
    EXPECT_EQ(iconColour(hwnd, 32), QColor(Qt::red));  // back to the class's
    DestroyWindow(hwnd);
    // Without any icon the frame has none of its own.
    HWND plain = CreateWindowEx(0, "testframe", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, 0);
    // A class without an icon leaves the frame either with no pixmap or with the application's
    // icon.
    EXPECT_TRUE(windowFromHandle(plain)->frame->windowIcon().pixmap(32).isNull() ||
                windowFromHandle(plain)->frame->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey());
    DestroyWindow(plain);
    UnregisterClass("ICONED");
    for (HICON icon : {red, blue, green}) DestroyIcon(icon);
}

TEST_F(WindowTest, SetClassLongChangesTheClassForEveryWindowOfItAndAnswersThePreviousValue) {
    WNDCLASS wc;
    wc.lpszClassName = "CLASSLONG";
    ASSERT_TRUE(RegisterClass(wc));
    HWND first = CreateWindowEx(0, "CLASSLONG", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, frame, 1);
    HWND second = CreateWindowEx(0, "CLASSLONG", "", WS_CHILD | WS_VISIBLE, 0, 30, 50, 20, frame, 2);
    HCURSOR ibeam = LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_IBEAM));
    HBRUSH grey = GetSysColorBrush(COLOR_BTNFACE);
    struct Case {
        int index;
        LPARAM value;
    };
    const Case cases[] = {{GCL_STYLE, LPARAM(CS_DROPSHADOW | CS_DBLCLKS)},
                          {GCL_HCURSOR, reinterpret_cast<LPARAM>(ibeam)},
                          {GCL_HBRBACKGROUND, reinterpret_cast<LPARAM>(grey)}};
    for (const Case& c : cases) {
        // The class is fresh, so the previous value is 0; second then sees the change, and setting
        // the same value again answers that value.
        EXPECT_EQ(SetClassLong(first, c.index, c.value), 0) << c.index;
        EXPECT_EQ(GetClassLong(second, c.index), c.value) << c.index;
        EXPECT_EQ(SetClassLong(second, c.index, c.value), c.value) << c.index;
    }
    // The class cursor is what the default WM_SETCURSOR shows over the client area.
    SetCursor(nullptr);
    // wParam names the window under the mouse; lParam carries the hit-test code in the low word
    // and the mouse message in the high word.
    SendMessage(second, WM_SETCURSOR, WPARAM(second), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), ibeam);
    // A window made afterwards takes the changed class.
    HWND third = CreateWindowEx(0, "CLASSLONG", "", WS_CHILD, 0, 60, 50, 20, frame, 3);
    EXPECT_EQ(GetClassLong(third, GCL_STYLE), LPARAM(CS_DROPSHADOW | CS_DBLCLKS));
    // Unknown slots and dead handles answer 0 and change nothing.
    EXPECT_EQ(SetClassLong(first, 12345, 7), 0);
    EXPECT_EQ(GetClassLong(first, 12345), 0);
    DestroyWindow(third);
    // A destroyed handle answers 0 for reads and writes alike.
    EXPECT_EQ(GetClassLong(third, GCL_STYLE), 0);
    EXPECT_EQ(SetClassLong(third, GCL_STYLE, 0), 0);
    // The refused sets left the class style as it was.
    EXPECT_EQ(GetClassLong(first, GCL_STYLE), LPARAM(CS_DROPSHADOW | CS_DBLCLKS));
    DestroyWindow(first);
    DestroyWindow(second);
    UnregisterClass("CLASSLONG");
}

TEST(DesktopTest, TheDesktopIsAHiddenWindowAsLargeAsTheScreenAndNoTopLevelWindow) {
    testing::application();
    HWND desktop = GetDesktopWindow();
    ASSERT_TRUE(IsWindow(desktop));
    EXPECT_EQ(GetDesktopWindow(), desktop);
    RECT r;
    ASSERT_TRUE(GetWindowRect(desktop, &r));
    // The desktop spans exactly the screen size reported by the system metrics.
    EXPECT_EQ(r, (RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
    EXPECT_FALSE(IsWindowVisible(desktop));
    EXPECT_EQ(GetWindow(desktop, GW_HWNDNEXT), nullptr);
    // Enumeration of top-level windows never reports the desktop.
    EnumWindows([&](HWND top) {
        EXPECT_NE(top, desktop);
        return true;
    });
}

}  // namespace
}  // namespace platform
