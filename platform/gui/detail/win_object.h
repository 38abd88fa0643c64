// The object behind a window handle, seen only inside platform/gui: the widget that shows the
// window, its procedure, styles, family and the small state Windows keeps per window.
#pragma once

#include <QPointer>
#include <QRegion>
#include <QFont>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/dialog_box.h"
#include "platform/gui/win_window.h"

class QMenuBar;
class QScrollBar;

namespace platform {

// The window class every dialog box is made of.
inline constexpr std::string_view kDialogClassName = "#32770";

// What a dialog box keeps beside its window: its dialog procedure, the answer the procedure
// left for the message being handled, how it ended, and the template font's measures.
struct DialogState {
    DLGPROC dlgProc = nullptr;
    LPARAM initParam = 0;
    LPARAM msgResult = 0;
    bool modal = false;
    bool ended = false;
    LRESULT endResult = 0;
    int defaultId = IDOK;
    HFONT font = nullptr;  // made from the template's font, released with the dialog
    HWND lastFocus = nullptr;
};

// How a built-in control class makes its widget. The widget receives the window's messages
// through the class procedure; inputTarget and mouseTarget are where synthesised key and mouse
// events go (an editable combo box types into its line edit).
// The pixels of a window of a registered class (defined with the paint cycle).
struct Surface;

struct ControlWidgets {
    QWidget* widget = nullptr;
    QWidget* inputTarget = nullptr;
    QWidget* mouseTarget = nullptr;
};
using ControlFactory = ControlWidgets (*)(Window& window, QWidget* parent);

class Window {
public:
    HWND hwnd = nullptr;  // this window's handle, from the handle table
    std::string className;  // as registered
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    HBRUSH classBrush = nullptr;
    HCURSOR classCursor = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    LPARAM userData = 0;
    std::string text;  // caption of windows that do not keep it in their widget
    Window* parent = nullptr;  // child windows
    Window* owner = nullptr;   // top-level windows
    std::vector<Window*> children;  // creation order
    std::map<std::string, LPARAM> props;

    // frame is moved and sized; client receives input and painting and holds the children.
    // Controls have one widget for both.
    QPointer<QWidget> frame;
    QPointer<QWidget> client;
    QPointer<QWidget> inputTarget;
    QPointer<QWidget> mouseTarget;
    bool builtIn = false;  // a standard control made by a ControlFactory

    HMENU menu = nullptr;
    QMenuBar* menuBar = nullptr;
    QScrollBar* scrollBars[2] = {nullptr, nullptr};  // window bars: [SB_HORZ], [SB_VERT]
    HFONT font = nullptr;
    HICON icons[2] = {nullptr, nullptr};  // [ICON_SMALL], [ICON_BIG]
    bool trackLeave = false;
    bool destroying = false;
    // Windows of registered classes draw into a surface that their client widget shows; the
    // invalid region is what WM_PAINT still has to draw, erasePending whether it starts by
    // erasing the background.
    std::shared_ptr<Surface> surface;
    QRegion invalid;
    bool erasePending = false;
    std::unique_ptr<DialogState> dialog;

    HWND handle() const { return hwnd; }
    // The top-level window this one belongs to (itself for a top-level window).
    Window* root();
};

// The live window of a handle, or null for a handle that is not (or no longer) a window.
Window* windowFromHandle(HWND hwnd);
// The handle of a window, or null for none.
inline HWND handleOf(const Window* w) { return w ? w->hwnd : nullptr; }
// How many windows are alive.
std::size_t liveWindowCount();
// Menus and accelerator tables alive (their tables live with the menus).
std::size_t liveMenuCount();
std::size_t liveAcceleratorTableCount();
// The window a widget shows (any of its widgets), or null.
Window* windowFromWidget(const QObject* widget);
// Ties a widget to its window so that its events are translated into the window's messages.
void attachWidget(Window& window, QWidget* widget);

// Translates the widget's Qt events into messages of the window it belongs to.
void installEventBridge(QWidget* widget);

// Enabling and disabling a window as Windows does it for the focus: disabling the control that
// has the focus leaves the focus on it (Qt, which cannot focus a disabled widget, holds its own
// focus on the top-level window's client meanwhile) and sends no focus message; enabling it
// again gives the widget Qt's focus back. parkedFocus answers such a disabled control, or the
// control that had the focus when a pop-up (a menu, a combo box's list) took Qt's focus.
void setWindowEnabled(Window& w, bool enable);
// Makes the window that was active before a pop-up active again, its focus where it was,
// without telling any control of a focus change.
void reactivateAfterPopup(HWND active);
HWND parkedFocus();

// Sends WM_SETCURSOR for the mouse message about to reach the window under the mouse; and
// what the default procedure does with it.
void chooseCursor(Window& w, UINT mouseMessage);
LRESULT defaultSetCursor(Window& w, WPARAM wParam, LPARAM lParam);

// Delivers a message made from a Qt event; answers whether it reached the default procedure
// unchanged, in which case the widget's own Qt handling shall run.
bool deliverFromQt(Window& window, UINT msg, WPARAM wParam, LPARAM lParam);
// Called by the default procedure: true when the message is the Qt event being delivered, now
// handed back to Qt.
bool claimQtDefault(HWND hwnd, UINT msg, WPARAM wParam);
// Gives a built-in control's widget the Qt event a sent input message stands for.
void synthesizeInput(Window& window, UINT msg, WPARAM wParam, LPARAM lParam);
// Copies text into a WM_GETTEXT buffer of the given size; answers the characters copied.
LRESULT copyText(const std::string& text, WPARAM size, LPARAM buffer);
// Asks the parent of a standard control for its colours and gives them to the widget.
void applyControlColours(Window& control);
// Fills a rectangle with a brush through the drawing side (false when it cannot).
bool fillWithBrush(HDC hdc, const RECT& rect, HBRUSH brush);

// Registers a built-in control class with its widget factory and class procedure.
void registerControlClass(std::string_view name, WNDPROC proc, ControlFactory factory,
                          UINT classStyle = CS_DBLCLKS | CS_GLOBALCLASS);
// Built-in classes are registered on first use of the windowing layer.
void ensureBuiltInClasses();

// Gives a top-level window's frame the icon the window shows: its own (WM_SETICON), else its
// class's.
void showWindowIcon(Window& window);

// Alt with a character typed in a top-level window that has a menu bar: opens the item with
// that mnemonic, or asks the window with WM_MENUCHAR. Answers false when there is no menu bar.
bool menuBarCharacter(HWND hwnd, char c);

// Sends a WM_COMMAND notification (code, this control's id) to the control's parent.
void notifyParent(Window& control, WORD code);
// A slot for a widget signal that sends that notification while the window lives.
std::function<void()> notifier(Window& control, WORD code);

// The dialog base units measured from a Qt font: horizontal in the low word, vertical in high.
LONG baseUnitsOf(const QFont& font);

}  // namespace platform
