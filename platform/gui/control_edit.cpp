// The "EDIT" class: a QLineEdit, or a QPlainTextEdit with ES_MULTILINE, answering the edit
// control messages and telling its parent about changes and focus.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <cctype>

#include "platform/gui/detail/cp1252.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

// The text limit used when none is set, and the one restored by an EM_LIMITTEXT of zero.
constexpr int kDefaultLimit = 30000;

// For a window made by makeEdit, exactly one of these two is non-null. ES_MULTILINE chooses which
// when the window is created.
QLineEdit* lineOf(Window& w) { return qobject_cast<QLineEdit*>(w.client.data()); }
QPlainTextEdit* multiOf(Window& w) { return qobject_cast<QPlainTextEdit*>(w.client.data()); }

// Maps the style bits onto whichever widget the window has. It runs at creation, on EM_SETREADONLY
// and on WM_STYLECHANGED, so it sets every property outright rather than toggling it.
void applyStyle(Window& w) {
    // ES_RIGHT wins over ES_CENTER when both are set.
    Qt::Alignment align = (w.style & ES_RIGHT) ? Qt::AlignRight
                          : (w.style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    // Either a border style or the client-edge extended style gives a frame.
    const bool framed = (w.style & WS_BORDER) || (w.exStyle & WS_EX_CLIENTEDGE);
    if (QLineEdit* e = lineOf(w)) {
        e->setAlignment(align | Qt::AlignVCenter);
        e->setReadOnly(w.style & ES_READONLY);
        e->setEchoMode((w.style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
        e->setFrame(framed);
    } else if (QPlainTextEdit* m = multiOf(w)) {
        m->setReadOnly(w.style & ES_READONLY);
        m->setFrameShape(framed ? QFrame::StyledPanel : QFrame::NoFrame);
        m->setHorizontalScrollBarPolicy((w.style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        m->setVerticalScrollBarPolicy((w.style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // Multi-line text wraps at the widget's width unless either style asks for horizontal
        // scrolling.
        m->setLineWrapMode((w.style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap
                                                                      : QPlainTextEdit::WidgetWidth);
        m->document()->setDefaultTextOption(QTextOption(align));
    }
}

// Selection as Windows counts it: start and end offsets, end after the last selected character.
std::pair<int, int> selection(Window& w) {
    if (QLineEdit* e = lineOf(w)) {
        if (!e->hasSelectedText()) return {e->cursorPosition(), e->cursorPosition()};
        // Qt gives the selection as a start and a length. Example: in "hello" with "ell" selected,
        // the result is (1, 4).
        return {e->selectionStart(), e->selectionStart() + int(e->selectedText().size())};
    }
    const QTextCursor c = multiOf(w)->textCursor();
    return {c.selectionStart(), c.selectionEnd()};
}

void setSelection(Window& w, int start, int end) {
    // Clamping uses the text length that the window reports through its own message.
    const int length = int(GetWindowTextLength(w.hwnd));
    if (start < 0) {  // -1 removes the selection, leaving the caret where it is
        if (QLineEdit* e = lineOf(w)) e->deselect();
        else {
            QTextCursor c = multiOf(w)->textCursor();
            c.clearSelection();
            multiOf(w)->setTextCursor(c);
        }
        return;
    }
    // An end of -1 or past the text means the end of the text, and the start is clamped too.
    // Example: with length 5, (2, -1) selects 2 to 5, and (7, 9) puts the caret at 5.
    if (end < 0 || end > length) end = length;
    start = std::min(start, length);
    if (QLineEdit* e = lineOf(w)) {
        // An empty range only moves the caret.
        if (start == end) e->setCursorPosition(start);
        else e->setSelection(start, end - start);
        return;
    }
    QTextCursor c = multiOf(w)->textCursor();
    // The anchor is set at start and the cursor at end, so a start above end gives a backward
    // selection.
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    multiOf(w)->setTextCursor(c);
}

QString text(Window& w) {
    if (QLineEdit* e = lineOf(w)) return e->text();
    // Lines of a multi-line edit are separated by CR LF, as its users read and write them.
    return multiOf(w)->toPlainText().replace(QChar('\n'), QStringLiteral("\r\n"));
}

void setText(Window& w, const QString& t) {
    if (QLineEdit* e = lineOf(w)) e->setText(t);
    else multiOf(w)->setPlainText(QString(t).remove(QChar('\r')));
}

int limitOf(Window& w) {
    if (QLineEdit* e = lineOf(w)) return e->maxLength();
    // A QPlainTextEdit has no length limit of its own. The multi-line limit is kept as a widget
    // property and enforced in WM_CHAR.
    const QVariant v = w.client->property("palombra.limit");
    return v.isValid() ? v.toInt() : kDefaultLimit;
}

// The editing message a key-down stands for, or 0.
UINT editingCommandOfKey(int vk, std::pair<int, int> selected) {
    // GetKeyState is negative while the key is held down.
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    if (vk == VK_INSERT && shift) return WM_PASTE;
    if (vk == VK_INSERT && ctrl) return WM_COPY;
    if (vk == VK_DELETE && shift) return WM_CUT;
    // A plain Delete becomes WM_CLEAR only over a selection; without one, the key goes on to the
    // widget.
    if (vk == VK_DELETE && !ctrl && selected.first != selected.second) return WM_CLEAR;
    return 0;
}

// The editing message a control character (Ctrl with a letter) stands for, or 0.
UINT editingCommandOfCharacter(unsigned char c) {
    switch (c) {
    // 'C' - '@' is 3, the control character that Ctrl+C types; V, X and Z follow the same rule.
    case 'C' - '@': return WM_COPY;
    case 'V' - '@': return WM_PASTE;
    case 'X' - '@': return WM_CUT;
    case 'Z' - '@': return WM_UNDO;
    default: return 0;
    }
}

LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    QLineEdit* line = lineOf(*w);
    QPlainTextEdit* multi = multiOf(*w);
    switch (msg) {
    case WM_SETTEXT:
        setText(*w, fromCp1252(lParam ? reinterpret_cast<const char*>(lParam) : ""));
        return 1;
    case WM_GETTEXT: return copyText(toCp1252(text(*w)), wParam, lParam);
    case WM_GETTEXTLENGTH: return LRESULT(text(*w).size());
    case WM_SETFOCUS: DefWindowProc(hwnd, msg, wParam, lParam); notifyParent(*w, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: DefWindowProc(hwnd, msg, wParam, lParam); notifyParent(*w, EN_KILLFOCUS); return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
        // Enter is claimed only by a multi-line edit with ES_WANTRETURN. Otherwise the key is left
        // to the dialog.
        if (multi && (w->style & ES_WANTRETURN) && wParam == VK_RETURN) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_KEYDOWN:
        // Shift+Insert, Ctrl+Insert, Shift+Delete and Delete over a selection are editing
        // commands: they come back as messages from the top of the procedure chain, so a
        // subclass sees them and may refuse them.
        if (const UINT command = editingCommandOfKey(int(wParam), selection(*w))) {
            SendMessage(hwnd, command, 0, 0);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CHAR: {
        // Only the low byte of the character is examined.
        const auto c = static_cast<unsigned char>(wParam);
        if (const UINT command = editingCommandOfCharacter(c)) {  // Ctrl+C, V, X, Z
            SendMessage(hwnd, command, 0, 0);
            return 0;
        }
        // The filters apply only to printable characters in a writable field; control characters
        // such as backspace pass through untouched.
        if (c >= 32 && (w->style & (ES_READONLY)) == 0) {
            if ((w->style & ES_NUMBER) && !std::isdigit(c)) return 0;
            // A full multi-line field refuses a typed character unless it replaces a selection.
            // Example: with limit 10, 10 characters and no selection, the character is dropped.
            if (multi && int(text(*w).size()) >= limitOf(*w) && selection(*w).first == selection(*w).second)
                return 0;
            // The converted character, not the typed one, is passed on.
            if ((w->style & ES_UPPERCASE) && std::islower(c)) return DefWindowProc(hwnd, msg, WPARAM(std::toupper(c)), lParam);
            if ((w->style & ES_LOWERCASE) && std::isupper(c)) return DefWindowProc(hwnd, msg, WPARAM(std::tolower(c)), lParam);
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case EM_GETSEL: {
        const auto [start, end] = selection(*w);
        // The optional out pointers receive full DWORD offsets; the return value holds both
        // offsets cut to 16 bits.
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = DWORD(start);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = DWORD(end);
        return MAKELRESULT(WORD(start), WORD(end));
    }
    case EM_SETSEL: setSelection(*w, int(wParam), int(lParam)); return 0;
    case EM_REPLACESEL: {
        const QString t = fromCp1252(lParam ? reinterpret_cast<const char*>(lParam) : "");
        // The text replaces the current selection. For the multi-line widget, CRs are removed as
        // in setText.
        if (line) line->insert(t);
        else multi->textCursor().insertText(QString(t).remove(QChar('\r')));
        return 0;
    }
    case EM_LIMITTEXT: {
        const int limit = wParam ? int(wParam) : kDefaultLimit;
        if (line) line->setMaxLength(limit);
        else w->client->setProperty("palombra.limit", limit);
        return 0;
    }
    case EM_SETPASSWORDCHAR:
        // Only the echo mode changes on the widget. The value is stored so that EM_GETPASSWORDCHAR
        // returns it.
        if (line) line->setEchoMode(wParam ? QLineEdit::Password : QLineEdit::Normal);
        w->style = wParam ? (w->style | ES_PASSWORD) : (w->style & ~ES_PASSWORD);
        w->client->setProperty("palombra.passwordChar", int(wParam));
        return 0;
    case EM_GETPASSWORDCHAR: {
        const QVariant v = w->client->property("palombra.passwordChar");
        // With no stored value, a password field reports '*' and any other field reports 0.
        return v.isValid() ? v.toInt() : ((w->style & ES_PASSWORD) ? '*' : 0);
    }
    case EM_SETREADONLY:
        w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
        applyStyle(*w);
        return 1;
    case EM_GETMODIFY: return line ? line->isModified() : multi->document()->isModified();
    case EM_SETMODIFY:
        if (line) line->setModified(wParam);
        else multi->document()->setModified(wParam);
        return 0;
    case EM_CANUNDO: return line ? line->isUndoAvailable() : multi->document()->isUndoAvailable();
    case EM_CHARFROMPOS: {
        const QPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (line) return MAKELRESULT(WORD(line->cursorPositionAt(p)), 0);
        const QTextCursor c = multi->cursorForPosition(multi->viewport()->mapFrom(multi, p));
        return MAKELRESULT(WORD(c.position()), WORD(c.blockNumber()));
    }
    case EM_LINESCROLL:
        if (!multi) return 0;
        // lParam is added to the vertical scroll bar's value and wParam to the horizontal one's,
        // in those scroll bars' own units.
        multi->verticalScrollBar()->setValue(multi->verticalScrollBar()->value() + int(lParam));
        multi->horizontalScrollBar()->setValue(multi->horizontalScrollBar()->value() + int(wParam));
        return 1;
    // Lines are text blocks, so a wrapped line counts once.
    case EM_GETLINECOUNT: return line ? 1 : multi->document()->blockCount();
    // The first visible line is the block under the top-left corner of the viewport.
    case EM_GETFIRSTVISIBLELINE: return line ? 0 : multi->cursorForPosition(QPoint(0, 0)).blockNumber();
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
        if (w->style & ES_READONLY) return 0;  // a read-only field changes by no command
        break;
    // Copy is allowed even in a read-only field. Only these editing commands leave the first
    // switch and reach the second.
    case WM_COPY: break;
    case WM_STYLECHANGED: applyStyle(*w); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    // The editing commands of a field that may change.
    switch (msg) {
    case WM_CUT:
        if (line) line->cut();
        else multi->cut();
        return 0;
    case WM_COPY:
        if (line) line->copy();
        else multi->copy();
        return 0;
    case WM_PASTE:
        if (line) line->paste();
        else multi->paste();
        return 0;
    case WM_CLEAR:
        if (line) line->del();
        else multi->textCursor().removeSelectedText();
        return 0;
    case WM_UNDO:
        if (line) line->undo();
        else multi->undo();
        // WM_UNDO returns 1; the other commands return 0.
        return 1;
    default: return 0;
    }
}

ControlWidgets makeEdit(Window& w, QWidget* parent) {
    ControlWidgets made;
    // ES_MULTILINE fixes the widget type for the window's whole life; a later style change does
    // not swap it.
    auto* multi = (w.style & ES_MULTILINE) ? new QPlainTextEdit(parent) : nullptr;
    auto* line = multi ? nullptr : new QLineEdit(parent);
    if (multi) {
        // Tab moves the focus instead of inserting a tab character.
        multi->setTabChangesFocus(true);
        made = {multi, multi, multi->viewport()};
    } else {
        line->setMaxLength(kDefaultLimit);
        made = {line, line, line};
    }
    // Qt's context menu is switched off, so editing commands are not offered from a menu.
    made.widget->setContextMenuPolicy(Qt::NoContextMenu);
    // The client is set before applyStyle and setText, because both reach the widget through it.
    w.client = made.widget;
    applyStyle(w);
    setText(w, fromCp1252(w.text));
    // Connected after the creation text so that only later changes are reported.
    if (multi) QObject::connect(multi, &QPlainTextEdit::textChanged, multi, notifier(w, EN_CHANGE));
    else QObject::connect(line, &QLineEdit::textChanged, line, notifier(w, EN_CHANGE));
    return made;
}

}  // namespace

void registerEditClass() { registerControlClass("EDIT", editProc, makeEdit); }

}  // namespace platform
