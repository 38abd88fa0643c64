// TWindow: the root of every on-screen object of the program (main window, preview, dialogs,
// controls), and the machinery they share: class registration, creation, the live-window list,
// the single window procedure, the routing of messages to methods, painting through an
// off-screen bitmap, focus movement and the message loop.
//
// Object model
// - A TWindow is made in two steps: the C++ object (members at their initial values), then New
//   (or, for dialogs and controls, their own New / ReDefine), which registers the class and
//   creates the platform window. Two steps because registration and routing call virtual
//   methods, which a constructor cannot.
// - Ownership: application code owns its top-level windows and dialogs (usually on the stack or
//   in a unique_ptr); a container owns its controls (TakeControl keeps them until the container
//   object dies), and aControls lists them, non-owning, in creation order. Controls removed from
//   aControls by End stay owned until then, so a control may end itself inside its own handler.
//   Fonts and brushes are shared (a control takes its container's font); a window ends them at
//   destruction only when their lDestroy flag says the window made them.
// - The live-window list (GETALLWIN) holds every linked window; a slot whose window went away
//   holds nullptr and is reused by the next window that links itself. The platform window
//   carries its 1-based slot number in GWL_USERDATA, and the framework's window procedure finds
//   the object through it. Modal dialogs are in the list too but carry their object in
//   GWL_USERDATA, as their dialog procedure reads it (dialog.h).
// - Callables are ui::Action<> (action.h): std::function with the arguments the methods pass;
//   conditions (bWhen, bValid) are std::function<bool(TWindow&)>. Values of fields and edit
//   buffers are xbase::Value.
// - A method that handles a message answers a number (Reply holds it); one that declines answers
//   nothing (an empty Reply) and the message goes on to the window's previous procedure or the
//   platform default. Subclasses override the virtual methods named as the messages' methods
//   (LButtonDown, KeyChar, Paint, End ...), and put their own routing in front of HandleEvent.
// - Everything runs on the one user-interface thread; handlers may run the loop re-entrantly.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/gui/gdi_defs.h"
#include "platform/gui/win_paint.h"
#include "platform/gui/win_window.h"
#include "ui/action.h"
#include "ui/gradient.h"
#include "ui/window_parts.h"

namespace ui {

using platform::COLORREF;
using platform::DWORD;
using platform::HDC;
using platform::HWND;
using platform::LPARAM;
using platform::LRESULT;
using platform::UINT;
using platform::WNDPROC;
using platform::WORD;
using platform::WPARAM;

class TWindow;
class TControl;

// The system commands that close a window (the close box, Alt+F4).
inline bool isCloseCommand(WPARAM nCmd) { return nCmd == 0xF060 || nCmd == 0xF063; }

// Private messages containers send to their controls (and two sent to windows).
inline constexpr UINT WMF_CLICK = 2048;
inline constexpr UINT WMF_LINEUP = 2049;
inline constexpr UINT WMF_LINEDOWN = 2050;
inline constexpr UINT WMF_PAGEUP = 2051;
inline constexpr UINT WMF_PAGEDOWN = 2052;
inline constexpr UINT WMF_CHANGE = 2053;
inline constexpr UINT WMF_CTLCOLOR = 2054;  // wParam device context; answers the brush
inline constexpr UINT WMF_THUMBPOS = 2058;
inline constexpr UINT WMF_THUMBTRACK = 2062;
inline constexpr UINT WMF_ASYNCSELECT = 2065;
inline constexpr UINT WMF_CLOSEUP = 2066;
inline constexpr UINT WMF_TASKBAR = 2067;
inline constexpr UINT WMF_DROPDOWN = 2072;

// Action signatures.
using MouseAction = Action<Reply(int nRow, int nCol, WPARAM nKeyFlags, TWindow& self)>;
using KeyAction = Action<Reply(int nKey, LPARAM nFlags, TWindow& self)>;
using FocusAction = Action<Reply(TWindow& self, HWND hWndOther)>;
using PaintAction = Action<Reply(HDC hDC, const platform::PAINTSTRUCT* cPS, TWindow& self)>;
using EraseAction = Action<Reply(HDC hDC)>;
using InitAction = Action<std::optional<bool>(TWindow& self)>;
using SizeAction = Action<Reply(int nSizeType, int nWidth, int nHeight)>;
using MoveAction = Action<Reply(int nRow, int nCol)>;
using WheelAction = Action<Reply(int nKeys, int nDelta, int nXPos, int nYPos)>;
using MessageAction = Action<Reply(WPARAM wParam, LPARAM lParam)>;
// A server's answer to a client asking for a service and topic (true: the conversation opens),
// and a command a client sent it to execute.
using DdeInitAction = std::function<bool(HWND hWndClient, const std::string& cService, const std::string& cTopic)>;
using DdeExecuteAction = std::function<void(HWND hWndClient, const std::string& cCommand)>;
using ScrollAction = Action<Reply()>;
using Condition = std::function<bool(TWindow& self)>;

// A tooltip description: text, title, icon (resource name, .ICO file or standard icon number),
// colours, maximum width and delay.
struct ToolTipSpec {
    std::string cText;
    std::string cTitle;
    std::variant<std::monostate, std::string, int> icon;
    std::optional<COLORREF> nClrText;
    std::optional<COLORREF> nClrBack;
    std::optional<int> nMaxWidth;
    std::optional<int> nDelayTime;
    std::optional<int> nDelayKind;
};
// A tooltip: nothing, a text, a description, or a callable answering one of them.
using ToolTip = std::variant<std::monostate, std::string, ToolTipSpec,
                             std::function<ToolTipSpec(TWindow& self, int nRow, int nCol)>>;

// What DispBegin hands to DispEnd.
struct DispInfo {
    HWND hWnd = nullptr;
    HDC hPaintDC = nullptr;
    HDC hMemDC = nullptr;
    platform::HBITMAP hBitmap = nullptr;
    platform::HGDIOBJ hOldObject = nullptr;
};

// A dialog's nResult: nothing, the control that last had the focus while the dialog runs, or the
// number the dialog ended with.
using WindowResult = std::variant<std::monostate, LRESULT, TWindow*>;

// The arguments of TWindow::New, in the order and with the defaults of the constructor call.
struct WindowArgs {
    int nTop = 0, nLeft = 0, nBottom = 600, nRight = 800;
    std::string cTitle;
    DWORD nStyle = 0;  // 0: built from the flags below
    TMenu* oMenu = nullptr;
    std::shared_ptr<TBrush> oBrush;
    std::shared_ptr<TIcon> oIcon;
    TWindow* oWnd = nullptr;
    bool lVScroll = false, lHScroll = false;
    std::optional<COLORREF> nClrFore, nClrBack;  // defaults: window text and window colours
    std::shared_ptr<TCursor> oCursor;
    std::string cBorder = "SINGLE";
    bool lSysMenu = true, lCaption = true, lMin = true, lMax = true;
    DWORD nExStyle = 0;
    bool lNoMsgBar = true;
};

// The arguments of TWindow::Activate.
struct ActivateArgs {
    std::string cShow = "NORMAL";
    MouseAction bLClicked, bRClicked;
    SizeAction bResized;
    PaintAction bPainted;
    InitAction bInit;
    ScrollAction bUp, bDown, bPgUp, bPgDn;
    ScrollAction bLeft, bRight, bPgLeft, bPgRight;
    Condition bValid;
    bool lCenter = false;
};

class TWindow {
public:
    TWindow();
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // The class name the platform class is registered under and that routing compares
    // ("TWINDOW", "TDIALOG", "TGET" ...).
    virtual std::string ClassName() const { return "TWINDOW"; }
    // Whether this object is a control (has a container in oWnd and lives in its client area).
    virtual bool IsControl() const { return false; }

    // Data members, in the order of their meaning; see the table of the class description.
    HWND hWnd = nullptr;
    WNDPROC nOldProc = nullptr;
    InitAction bInit;
    MoveAction bMoved;
    MouseAction bLClicked, bLButtonUp;
    KeyAction bKeyDown;
    PaintAction bPainted;
    MouseAction bMButtonDown, bMButtonUp, bRClicked, bRButtonUp;
    WheelAction bMouseWheel;
    SizeAction bResized;
    MouseAction bLDblClick;
    Condition bWhen, bValid;
    KeyAction bKeyChar;
    MouseAction bMLeave;
    Action<Reply(int nRow, int nCol, WPARAM nKeyFlags)> bMMoved;
    FocusAction bGotFocus, bLostFocus;
    DdeInitAction bDdeInit;
    DdeExecuteAction bDdeExecute;
    MessageAction bCommNotify;
    std::string cCaption;
    const platform::PAINTSTRUCT* cPS = nullptr;
    std::string cVarName;
    int nPaintCount = 0;
    std::string cMsg;
    ToolTip cToolTip;
    std::any Cargo;
    HDC hDC = nullptr;
    int nId = 0;
    bool lActive = true;
    bool lCancel = false, lFocused = false, lVisible = false, lValidating = false;
    int nTop = 0, nLeft = 0, nBottom = 0, nRight = 0;
    std::optional<DWORD> nStyle;
    DWORD nExStyle = 0;
    int nChrHeight = 0, nChrWidth = 0;
    int nLastKey = 0;
    std::optional<COLORREF> nClrPane, nClrText;
    // The background colours for the mouse over the window or not (a bar and its buttons).
    std::function<GradientDesc(bool lMOver)> bClrGrad;
    WindowResult nResult;
    HWND hCtlFocus = nullptr;
    std::vector<TControl*> aControls;
    TBar* oBar = nullptr;
    std::shared_ptr<TBrush> oBrush;
    std::shared_ptr<TCursor> oCursor;
    std::shared_ptr<TFont> oFont;
    std::shared_ptr<TIcon> oIcon;
    TMenu* oMenu = nullptr;
    TMenu* oPopup = nullptr;
    TMsgBar* oMsgBar = nullptr;
    TWindow* oWnd = nullptr;
    TScrollBar* oVScroll = nullptr;
    TScrollBar* oHScroll = nullptr;
    TControl* oCtlFocus = nullptr;
    // The control the focus came from when the control in oCtlFocus took it: a button that takes
    // the focus as it is clicked leaves the field being left to be validated.
    TControl* oCtlLeft = nullptr;
    TWindow* oTop = nullptr;
    TWindow* oLeft = nullptr;
    TWindow* oBottom = nullptr;
    TWindow* oRight = nullptr;
    TWindow* oClient = nullptr;
    MessageAction bSocket, bTaskBar;
    EraseAction bEraseBkGnd;
    GradientDesc aGradColors;

    // Construction and life.
    void New(const WindowArgs& args = {});
    void Activate(const ActivateArgs& args = {});
    virtual bool Register(std::optional<UINT> nClsStyle = std::nullopt);
    virtual void Create(std::string_view cClsName = {});
    void Link(bool lSubclass = true);
    void UnLink();
    virtual bool End();
    virtual Reply Close(WPARAM nResultArg = 0);
    virtual Reply Destroy();

    // Controls.
    void AddControl(TControl* oControl);
    // Takes ownership of a control made for this container (ReDefine and New call it).
    TControl* TakeControl(std::unique_ptr<TControl> oControl);
    void AEvalWhen();

    // The router and the methods it calls.
    virtual Reply HandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam);
    virtual Reply Moved(int nRow, int nCol);
    virtual Reply ReSize(int nSizeType = 0, int nWidth = 0, int nHeight = 0);
    virtual Reply GotFocus(HWND hCtlLost);
    virtual Reply LostFocus(HWND hWndGetFocus);
    virtual Reply KillFocus(HWND hWndGetFocus);
    virtual Reply Paint();
    virtual Reply EraseBkGnd(HDC hDCArg);
    virtual Reply MeasureItem(WPARAM nIdCtl, LPARAM pMitStruct);
    virtual Reply CommNotify(WPARAM nWParam, LPARAM nLParam);
    virtual Reply Notify(WPARAM nIdCtl, LPARAM pNMHDR);
    virtual Reply NcActivate(bool lOn);
    virtual Reply GetDlgCode(WPARAM nKey);
    virtual Reply NcMouseMove(WPARAM nHitTest, int nRow, int nCol);
    virtual Reply KeyDown(int nKey, LPARAM nFlags);
    virtual Reply KeyChar(int nKey, LPARAM nFlags);
    virtual Reply Command(WPARAM nWParam, LPARAM nLParam);
    virtual Reply SysCommand(WPARAM nCmd);
    virtual Reply Timer(WPARAM nTimerId, LPARAM nLParam);
    virtual Reply HScroll(WPARAM nWParam, LPARAM nLParam);
    virtual Reply VScroll(WPARAM nWParam, LPARAM nLParam);
    virtual Reply InitMenuPopup(bool lSystemMenu);
    virtual Reply MenuSelect(int nIdItem, int nFlags, LPARAM hMenu);
    virtual Reply MenuChar(int nKey, LPARAM hMenu);
    virtual Reply CtlColor(HWND hWndCtl, HDC hDCCtl);
    virtual Reply MouseMove(int nRow, int nCol, WPARAM nKeyFlags);
    virtual Reply LButtonDown(int nRow, int nCol, WPARAM nKeyFlags, bool lTouch = false);
    virtual Reply LButtonUp(int nRow, int nCol, WPARAM nKeyFlags);
    virtual Reply LDblClick(int nRow, int nCol, WPARAM nKeyFlags);
    virtual Reply RButtonDown(int nRow, int nCol, WPARAM nKeyFlags);
    virtual Reply RButtonUp(int nRow, int nCol, WPARAM nKeyFlags);
    virtual Reply MButtonDown(int nRow, int nCol, WPARAM nKeyFlags);
    virtual Reply MButtonUp(int nRow, int nCol, WPARAM nKeyFlags);
    virtual Reply MouseWheel(int nKeys, int nDelta, int nXPos, int nYPos);
    virtual Reply MouseLeave(int nRow, int nCol, WPARAM nKeyFlags);
    virtual Reply DdeInitiate(WPARAM hWndClient, int nAppAtom, int nTopicAtom);
    virtual Reply DdeTerminate(WPARAM hWndOther);
    virtual Reply DdeAck(WPARAM hWndOther, LPARAM nLParam);
    virtual Reply DdeExecute(WPARAM hWndOther, LPARAM nLParam);
    virtual Reply AsyncSelect(WPARAM nWParam, LPARAM nLParam);
    virtual Reply TaskBar(WPARAM nWParam, LPARAM nLParam);

    // Keyboard focus between controls.
    HWND GoNextCtrl(HWND hCtrl);
    HWND GoPrevCtrl(HWND hCtrl);
    virtual void SetFocus();

    // Painting.
    HDC BeginPaint();
    Reply EndPaint();
    HDC GetDC();
    void ReleaseDC();
    DispInfo DispBegin();
    void DispEnd(const DispInfo& aInfo);
    virtual Reply PaintBack(HDC hDCArg);
    void Refresh(bool lErase = true);
    void Gradient(const GradientDesc& aColors);
    void Say(int nRow, int nCol, std::string_view cText, std::optional<COLORREF> nClrFore = std::nullopt,
             std::optional<COLORREF> nClrBack = std::nullopt, std::shared_ptr<TFont> oFontArg = nullptr,
             bool lTransparent = false);

    // Colours, font, brush, icon, menu.
    void SetColor(std::optional<COLORREF> nClrFore, std::optional<COLORREF> nClrBack,
                  std::shared_ptr<TBrush> oNewBrush = nullptr);
    void SetBrush(std::shared_ptr<TBrush> oNewBrush);
    virtual void SetFont(std::shared_ptr<TFont> oNewFont);
    std::shared_ptr<TFont> GetFont();
    int nGetChrHeight();
    int GetWidth(std::string_view cText, std::shared_ptr<TFont> oFontArg = nullptr);
    void SetIcon(std::shared_ptr<TIcon> oNewIcon);
    void SetMenu(TMenu* oNewMenu);
    void SetMsg(std::string_view cText);

    // Tooltips.
    void CheckToolTip();
    void ShowToolTip(std::optional<int> nRow = std::nullopt, std::optional<int> nCol = std::nullopt,
                     const ToolTip* cTip = nullptr);

    // Geometry and state.
    void CoorsUpdate();
    void Move(std::optional<int> nTopArg, std::optional<int> nLeftArg, std::optional<int> nWidth = std::nullopt,
              std::optional<int> nHeight = std::nullopt, bool lRepaint = true);
    void SetCoors(int nTopArg, int nLeftArg, int nBottomArg, int nRightArg);
    void SetSize(int nWidth, int nHeight, bool lRepaint = true);
    int nWidth() const;
    void nWidth(int nNew);
    int nHeight() const;
    void nHeight(int nNew);
    platform::RECT GetCliRect() const;
    void Center(TWindow* oWndRef = nullptr);
    void Show();
    void Hide();
    void Iconize();
    void Maximize();
    void Minimize();
    void Normal();
    void Restore();
    bool IsEnabled() const;
    bool IsVisible() const;
    virtual void Enable();
    virtual void Disable();
    void Capture();
    std::string cTitle() const;
    void cTitle(std::string_view cNew);
    std::string GetText() const;
    void SetText(std::string_view cText);
    LRESULT SendMsg(UINT nMsg, WPARAM nWParam = 0, LPARAM nLParam = 0);
    bool PostMsg(UINT nMsg, WPARAM nWParam = 0, LPARAM nLParam = 0);
    int nVertRes();
    int nHorzRes();

    bool lWhen();
    bool lValid();
    // The handle of the window's icon, or null.
    platform::HICON iconHandle() const;

    // Class-wide: the menu item currently highlighted.
    static TMenuItem* oMItemSelect;

protected:
    // Child objects made in code and owned by this container.
    std::vector<std::unique_ptr<TControl>> ownedControls_;
    // Sets the device-context bookkeeping of a paint cycle.
    platform::PAINTSTRUCT paint_;
};

// The live-window list, and the module functions of the window core.
const std::vector<TWindow*>& GETALLWIN();
TWindow* OWNDFROMHWND(HWND hWnd);
TWindow* WNDMAIN();
void SETWNDDEFAULT(TWindow* oWnd);
TWindow* GETWNDDEFAULT();
bool SETBALLOON(std::optional<bool> lOn = std::nullopt);
void SETWNDAPP(HWND hWnd);
HWND GETWNDAPP();
// Runs the message loop until the quit message; with a handle, that window is the application
// window while the loop runs.
void WINRUN(HWND hWnd = nullptr);
// Dispatches every pending message; false when it took the quit message (posted again).
bool SYSREFRESH();
// True while a modal dialog box runs its loop.
bool LWRUNNING();
// Centres a window over another's outer rectangle, or over the desktop when hWndRef is null.
void WNDCENTER(HWND hWnd, HWND hWndRef);
// The rectangle of a window relative to its parent, and its client rectangle, both as
// {top, left, bottom, right} with bottom and right inclusive (all 0 for no window).
std::vector<int> GETCOORS(HWND hWnd);
std::vector<int> GETCLIENTRECT(HWND hWnd);

// The framework's window procedure, for classes registered by the framework (and by tests).
LRESULT FrameworkWndProc(HWND hWnd, UINT nMsg, WPARAM nWParam, LPARAM nLParam);

// Links an object into the live-window list without touching its window, and answers its slot
// (1-based). Used by Link and by modal dialogs, which are listed but not subclassed.
int linkSlot(TWindow& oWnd);

}  // namespace ui
