// Message numbers, style bits, notification codes and other fixed numbers of the windowing
// layer. The values are the standard ones, so that code written against them reads as any
// Windows-shaped program does and numbers stored in templates keep their meaning.
#pragma once

#include "platform/gui/handles.h"

namespace platform {

// Window messages.
inline constexpr UINT WM_NULL = 0x0000;
// Messages below WM_USER mean the same for every window class. They carry the standard Windows
// numbers, so a number stored in a template or a log means the same here.
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
// In the Windows model WM_QUIT is never dispatched to a window; taking it from the queue ends the
// message loop.
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
// The single-message form; the per-control forms (WM_CTLCOLOREDIT and the others) follow further
// down.
inline constexpr UINT WM_CTLCOLOR = 0x0019;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_COMMNOTIFY = 0x0044;
// lParam points to a header that names the sending control and its notification code.
inline constexpr UINT WM_NOTIFY = 0x004E;
// Asks a window to draw its client area into the context in wParam (PRF_* flags in lParam).
inline constexpr UINT WM_PRINTCLIENT = 0x0318;
// Set in WM_PRINTCLIENT's lParam to ask for the client area to be drawn.
inline constexpr LPARAM PRF_CLIENT = 0x0004;
// A window's style was changed with SetWindowLong; wParam is GWL_STYLE or GWL_EXSTYLE and
// lParam the previous style.
inline constexpr UINT WM_STYLECHANGED = 0x007D;
// wParam is ICON_SMALL or ICON_BIG, as for WM_SETICON.
inline constexpr UINT WM_GETICON = 0x007F;
// wParam ICON_SMALL or ICON_BIG, lParam the icon; answers the previous one.
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;
// The last message a window receives, after WM_DESTROY.
inline constexpr UINT WM_NCDESTROY = 0x0082;
// Answered with a hit-test code such as HTCLIENT or HTTRANSPARENT, listed at the end of this file.
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
// Answered with an OR of the DLGC_ bits below, telling the dialog which keys the control keeps for
// itself.
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
// Key messages carry the virtual key (VK_) in wParam and key-state bits, such as KF_ALTDOWN_BIT
// and KF_UP_BIT, in lParam.
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
// The system-key forms are sent instead of WM_KEYDOWN and WM_KEYUP while Alt is held, and for F10.
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_INITDIALOG = 0x0110;
// The low word of wParam is the command or control identifier. The high word is the notification
// code (EN_, BN_, CBN_, LBN_), and lParam is the control's handle, or null for a menu or
// accelerator.
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
// Posted by the timers in timer_windows.cpp with the timer's identifier in wParam and its
// procedure in lParam.
inline constexpr UINT WM_TIMER = 0x0113;
// The low word of wParam is one of the SB_ scroll codes further down.
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;
// Answered with an MNC_ code in the high word of the result.
inline constexpr UINT WM_MENUCHAR = 0x0120;
inline constexpr UINT WM_UPDATEUISTATE = 0x0128;
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133;
inline constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
// Mouse messages carry the MK_ flags in wParam, and the client x and y in the low and high words
// of lParam.
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
// The double-click messages reach only windows whose class has CS_DBLCLKS.
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
// The high word of wParam is a signed multiple of WHEEL_DELTA; the low word holds the MK_ flags.
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
// The window lost the mouse capture; lParam is the window that takes it (null when released).
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
// Clipboard operations that an edit control carries out when sent these messages.
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;
inline constexpr UINT WM_DDE_INITIATE = 0x03E0;
inline constexpr UINT WM_DDE_TERMINATE = 0x03E1;
inline constexpr UINT WM_DDE_ACK = 0x03E4;
inline constexpr UINT WM_DDE_EXECUTE = 0x03E8;
// Numbers from here up are private to each window class, so one number means different things.
// DM_SETDEFID, PBM_SETRANGE and TTM_ACTIVATE are all WM_USER + 1 = 0x0401.
inline constexpr UINT WM_USER = 0x0400;

// Key flags carried in wParam of mouse messages.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
// The flags combine: the left button held with Control gives 0x0001 | 0x0008 = 0x0009.
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;
// One notch of the wheel. A wheel delta of 240 is two notches away from the user, and -120 is one
// notch toward them.
inline constexpr int WHEEL_DELTA = 120;
// Bit 29 of a key message's lParam: the Alt key was down.
inline constexpr LPARAM KF_ALTDOWN_BIT = 1 << 29;
// Bit 31 of a key message's lParam: the key is being released.
inline constexpr LPARAM KF_UP_BIT = LPARAM(1) << 31;

// Virtual keys.
inline constexpr int VK_LBUTTON = 0x01;
// Letters and digits have no constants of their own; their virtual keys equal their uppercase
// ASCII codes.
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
// The Alt key.
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
// Page Up and Page Down.
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
// The keypad digits run on consecutively, so VK_NUMPAD0 + 7 = 0x67 is keypad 7.
inline constexpr int VK_NUMPAD0 = 0x60;
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
// The function keys are consecutive: VK_F1 + n - 1 is Fn. For example, F4 is 0x70 + 3 = 0x73.
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F2 = 0x71;
inline constexpr int VK_F4 = 0x73;
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_F12 = 0x7B;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
// WS_TABSTOP shares its bit with WS_MAXIMIZEBOX, and WS_GROUP shares its bit with WS_MINIMIZEBOX.
// The meaning depends on whether the window is a dialog control or a top-level window with a
// caption.
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_BORDER = 0x00800000;
// Equals WS_BORDER | WS_DLGFRAME: 0x00800000 | 0x00400000 = 0x00C00000.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
// Caption, system menu, sizing frame and both boxes: 0x00C00000 | 0x00080000 | 0x00040000 |
// 0x00020000 | 0x00010000 = 0x00CF0000.
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
// Extended styles live in the separate GWL_EXSTYLE word. WS_EX_STATICEDGE (0x00020000) therefore
// never clashes with WS_MINIMIZEBOX, which has the same number.
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000;

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
// Class styles apply to every window of a class and are read or changed through GCL_STYLE.
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_GLOBALCLASS = 0x4000;
inline constexpr UINT CS_DROPSHADOW = 0x00020000;

// Dialog styles, messages and answers to the get-dialog-code message.
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;
inline constexpr DWORD DS_CENTER = 0x0800;
// DM_GETDEFID answers DC_HASDEFID in the high word and the default button's identifier in the low
// word.
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
// Shares the value of DLGC_WANTALLKEYS.
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
// A button answers DEFPUSHBUTTON or UNDEFPUSHBUTTON depending on whether it is currently the
// dialog's default button.
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// Command identifiers that dialogs and message boxes answer with.
inline constexpr int IDOK = 1;
// Escape, or closing a dialog from its frame, answers IDCANCEL in the Windows model.
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Edit control.
inline constexpr DWORD ES_LEFT = 0x0000;
// Alignment sits in the low two bits. ES_LEFT is zero, so left alignment is the absence of both
// bits.
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_LOWERCASE = 0x0010;
// The text shows as the character set with EM_SETPASSWORDCHAR.
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
// Only digits can be typed.
inline constexpr DWORD ES_NUMBER = 0x2000;
// Answers the selection start in the low word and the end in the high word of the result.
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_LINESCROLL = 0x00B6;
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
// When the limit is reached, the control reports EN_MAXTEXT.
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
inline constexpr UINT EM_CHARFROMPOS = 0x00D7;
// Edit notifications arrive in the high word of WM_COMMAND's wParam.
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD EN_MAXTEXT = 0x0501;

// Button control.
inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD BS_CHECKBOX = 0x2;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x3;
inline constexpr DWORD BS_RADIOBUTTON = 0x4;
inline constexpr DWORD BS_3STATE = 0x5;
inline constexpr DWORD BS_AUTO3STATE = 0x6;
inline constexpr DWORD BS_GROUPBOX = 0x7;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
// The low four bits hold exactly one button type. For a style of 0x00010009 (WS_TABSTOP |
// BS_AUTORADIOBUTTON), style & BS_TYPEMASK is 0x9.
inline constexpr DWORD BS_TYPEMASK = 0xF;
// Lies outside BS_TYPEMASK, so it combines with any type.
inline constexpr DWORD BS_LEFTTEXT = 0x20;
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;
// The states that BM_GETCHECK answers and BM_SETCHECK takes.
inline constexpr WPARAM BST_UNCHECKED = 0;
inline constexpr WPARAM BST_CHECKED = 1;
inline constexpr WPARAM BST_INDETERMINATE = 2;
// Zero, so a click's WM_COMMAND has the button's identifier alone in wParam.
inline constexpr WORD BN_CLICKED = 0;

// Static control.
inline constexpr DWORD SS_LEFT = 0x00;
inline constexpr DWORD SS_CENTER = 0x01;
inline constexpr DWORD SS_RIGHT = 0x02;
inline constexpr DWORD SS_ICON = 0x03;
inline constexpr DWORD SS_BLACKRECT = 0x04;
inline constexpr DWORD SS_GRAYRECT = 0x05;
inline constexpr DWORD SS_WHITERECT = 0x06;
inline constexpr DWORD SS_BLACKFRAME = 0x07;
inline constexpr DWORD SS_GRAYFRAME = 0x08;
inline constexpr DWORD SS_WHITEFRAME = 0x09;
inline constexpr DWORD SS_SIMPLE = 0x0B;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x0C;
inline constexpr DWORD SS_BITMAP = 0x0E;
inline constexpr DWORD SS_ETCHEDHORZ = 0x10;
inline constexpr DWORD SS_ETCHEDVERT = 0x11;
inline constexpr DWORD SS_ETCHEDFRAME = 0x12;
// The low five bits hold one static type, up to SS_ETCHEDFRAME (0x12); the flags lie above them.
// For example, 0x8B & 0x1F = 0x0B is SS_SIMPLE with SS_NOPREFIX.
inline constexpr DWORD SS_TYPEMASK = 0x1F;
// Without this flag a '&' in the text marks the next character as the mnemonic.
inline constexpr DWORD SS_NOPREFIX = 0x80;
inline constexpr DWORD SS_NOTIFY = 0x100;
inline constexpr DWORD SS_CENTERIMAGE = 0x200;
inline constexpr DWORD SS_SUNKEN = 0x1000;
inline constexpr UINT STM_SETICON = 0x0170;
inline constexpr UINT STM_GETICON = 0x0171;
inline constexpr UINT STM_SETIMAGE = 0x0172;
inline constexpr UINT STM_GETIMAGE = 0x0173;
// STM_SETIMAGE takes IMAGE_BITMAP or IMAGE_ICON (gdi_defs.h) in wParam.

// Combo box.
inline constexpr DWORD CBS_SIMPLE = 0x1;
inline constexpr DWORD CBS_DROPDOWN = 0x2;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x3;
inline constexpr DWORD CBS_SORT = 0x100;
inline constexpr UINT CB_GETEDITSEL = 0x0140;
inline constexpr UINT CB_LIMITTEXT = 0x0141;
inline constexpr UINT CB_SETEDITSEL = 0x0142;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
// CB_GETLBTEXTLEN gives the length to size the buffer before CB_GETLBTEXT fills it.
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
// Combo notifications arrive in the high word of WM_COMMAND's wParam.
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_DBLCLK = 2;
inline constexpr WORD CBN_SETFOCUS = 3;
inline constexpr WORD CBN_KILLFOCUS = 4;
inline constexpr WORD CBN_EDITCHANGE = 5;
inline constexpr WORD CBN_EDITUPDATE = 6;
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr WORD CBN_CLOSEUP = 8;

// List box.
inline constexpr DWORD LBS_NOTIFY = 0x1;
inline constexpr DWORD LBS_SORT = 0x2;
inline constexpr DWORD LBS_MULTIPLESEL = 0x8;
inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
// The list messages answer -1 for a missing item or a failure.
inline constexpr LRESULT LB_ERR = -1;
inline constexpr LRESULT CB_ERR = -1;

// Scroll bars: the window's own (horizontal, vertical) or a scroll-bar control.
inline constexpr int SB_HORZ = 0;
// SB_CTL addresses a scroll-bar control itself instead of a window's own bars.
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr DWORD SBS_HORZ = 0x0;
inline constexpr DWORD SBS_VERT = 0x1;
// The scroll code is in the low word of WM_HSCROLL and WM_VSCROLL's wParam. For SB_THUMBPOSITION
// and SB_THUMBTRACK, the high word holds the thumb position.
inline constexpr WORD SB_LINEUP = 0;
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr WORD SB_ENDSCROLL = 8;
inline constexpr UINT SBM_SETPOS = 0x00E0;
inline constexpr UINT SBM_GETPOS = 0x00E1;
inline constexpr UINT SBM_SETRANGE = 0x00E2;
inline constexpr UINT SBM_GETRANGE = 0x00E3;
inline constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
inline constexpr UINT SBM_GETSCROLLINFO = 0x00EA;
inline constexpr UINT SIF_RANGE = 0x1;
inline constexpr UINT SIF_PAGE = 0x2;
inline constexpr UINT SIF_POS = 0x4;
inline constexpr UINT SIF_TRACKPOS = 0x10;
// 0x1 | 0x2 | 0x4 | 0x10 = 0x17.
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// Progress bar.
inline constexpr UINT PBM_SETRANGE = WM_USER + 1;
inline constexpr UINT PBM_SETPOS = WM_USER + 2;
inline constexpr UINT PBM_DELTAPOS = WM_USER + 3;
inline constexpr UINT PBM_SETSTEP = WM_USER + 4;
inline constexpr UINT PBM_STEPIT = WM_USER + 5;
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
inline constexpr UINT PBM_GETPOS = WM_USER + 8;

// Tooltips.
inline constexpr DWORD TTS_ALWAYSTIP = 0x01;
inline constexpr DWORD TTS_NOPREFIX = 0x02;
inline constexpr DWORD TTS_BALLOON = 0x40;
// Tooltip messages, private to the tooltip class like all numbers from WM_USER up.
inline constexpr UINT TTM_ACTIVATE = WM_USER + 1;
inline constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
inline constexpr UINT TTM_ADDTOOL = WM_USER + 4;
inline constexpr UINT TTM_DELTOOL = WM_USER + 5;
inline constexpr UINT TTM_SETTIPBKCOLOR = WM_USER + 19;
inline constexpr UINT TTM_SETTIPTEXTCOLOR = WM_USER + 20;
inline constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
inline constexpr UINT TTM_GETMAXTIPWIDTH = WM_USER + 25;
inline constexpr UINT TTM_POP = WM_USER + 28;
inline constexpr UINT TTM_SETTITLE = WM_USER + 33;
inline constexpr UINT TTM_POPUP = WM_USER + 34;
// Delay kinds that TTM_SETDELAYTIME takes in wParam.
inline constexpr WPARAM TTDT_AUTOMATIC = 0;
inline constexpr WPARAM TTDT_RESHOW = 1;
inline constexpr WPARAM TTDT_AUTOPOP = 2;
inline constexpr WPARAM TTDT_INITIAL = 3;

// Menus.
inline constexpr UINT MF_STRING = 0x0000;
// MF_STRING, MF_BYCOMMAND, MF_ENABLED and MF_UNCHECKED are all zero. They are the defaults, so
// ORing them in changes nothing, and code finds them only by the absence of MF_BYPOSITION,
// MF_GRAYED and the like.
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_SYSMENU = 0x2000;
inline constexpr UINT MF_MOUSESELECT = 0x8000;
// Horizontal and vertical alignment are separate groups. Left and top are zero, so they are the
// defaults.
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
// The chosen command is answered by TrackPopupMenu instead of being sent as WM_COMMAND.
inline constexpr UINT TPM_RETURNCMD = 0x0100;
// Answers to WM_MENUCHAR, in the high word of the result: ignore the key, close the menu, choose
// the item whose position is in the low word, or only highlight that item.
inline constexpr LRESULT MNC_IGNORE = 0;
// Worked example: executing the item at position 2 answers (MNC_EXECUTE << 16) | 2 = 0x00020002.
inline constexpr LRESULT MNC_CLOSE = 1;
inline constexpr LRESULT MNC_EXECUTE = 2;
inline constexpr LRESULT MNC_SELECT = 3;

// Accelerator flags.
inline constexpr BYTE FVIRTKEY = 0x01;
// The accelerator flags combine. Ctrl+Shift on a virtual key is 0x01 | 0x04 | 0x08 = 0x0D.
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

// System commands.
inline constexpr WPARAM SC_CLOSE = 0xF060;
// The low four bits of a system command's wParam are used by the system, so a value is masked with
// 0xFFF0 before being compared.
inline constexpr WPARAM SC_KEYMENU = 0xF100;

// ShowWindow modes.
inline constexpr int SW_HIDE = 0;
// Modes for ShowWindow; SW_SHOWNORMAL also restores a minimized or maximized window.
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// SetWindowPos flags.
inline constexpr UINT SWP_NOSIZE = 0x0001;
// Each flag leaves one part of SetWindowPos's work undone, so several combine to change only the
// rest.
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;

// GetWindow relations.
inline constexpr UINT GW_HWNDFIRST = 0;
// Relations that GetWindow follows from a given window.
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

// Get/SetWindowLong slots.
inline constexpr int GWL_WNDPROC = -4;
// Negative indices name built-in fields of a window; non-negative ones address the class's extra
// window bytes.
inline constexpr int GWL_HWNDPARENT = -8;
inline constexpr int GWL_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;
// A dialog procedure stores its real result in this slot; its own return value only says whether
// it handled the message.
inline constexpr int DWL_MSGRESULT = 0;

// Get/SetClassLong slots.
inline constexpr int GCL_HBRBACKGROUND = -10;
// Negative indices into the class's built-in fields.
inline constexpr int GCL_HCURSOR = -12;
inline constexpr int GCL_HICON = -14;
inline constexpr int GCL_STYLE = -26;

// PeekMessage options.
inline constexpr UINT PM_NOREMOVE = 0x0000;
// Takes the message from the queue as it is read, as runFor in the timer tests does.
inline constexpr UINT PM_REMOVE = 0x0001;

// Message boxes.
inline constexpr UINT MB_OK = 0x00;
// A box's flags hold three independent fields. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 = 0x124,
// and masking with MB_TYPEMASK, MB_ICONMASK and MB_DEFMASK gives 0x4, 0x20 and 0x100.
inline constexpr UINT MB_OKCANCEL = 0x01;
inline constexpr UINT MB_YESNOCANCEL = 0x03;
inline constexpr UINT MB_YESNO = 0x04;
inline constexpr UINT MB_TYPEMASK = 0x0F;
inline constexpr UINT MB_ICONSTOP = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_ICONMASK = 0xF0;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_DEFMASK = 0xF00;

// Hit-test answers.
inline constexpr LRESULT HTTRANSPARENT = -1;
// HTTRANSPARENT passes the mouse to the window beneath, while HTCLIENT keeps it in this window's
// client area.
inline constexpr LRESULT HTCLIENT = 1;

}  // namespace platform
