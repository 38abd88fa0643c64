// The "COMBOBOX" class: a QComboBox, editable for CBS_DROPDOWN and CBS_SIMPLE, a plain list for
// CBS_DROPDOWNLIST. The height in a template includes the dropped list; the widget itself keeps
// the height of its edit part.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <optional>

#include "platform/gui/detail/control_list_items.h"
#include "platform/gui/detail/cp1252.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

// A combo box that tells the parent about its list. CBN_DROPDOWN is sent before the popup shows,
// so the parent can fill the list first, and CBN_CLOSEUP is sent after the popup hides.
class ComboWidget : public QComboBox {
public:
    ComboWidget(Window& w, QWidget* parent) : QComboBox(parent), window_(w.handle()) {}
    void showPopup() override {
        notify(CBN_DROPDOWN);
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        notify(CBN_CLOSEUP);
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        // Whatever height it is given, such as a template height that includes the dropped list,
        // the widget snaps back to its size hint. The equality test stops the resize from
        // repeating once the height matches.
        const int h = sizeHint().height();
        if (height() != h) resize(width(), h);
        QComboBox::resizeEvent(e);
    }

private:
    void notify(WORD code) {
        // A window that no longer resolves from its handle gets no notification.
        if (Window* w = windowFromHandle(window_)) notifyParent(*w, code);
    }
    HWND window_;
};

// This relies on the client being the QComboBox made by makeCombo.
QComboBox* comboOf(Window& w) { return static_cast<QComboBox*>(w.client.data()); }

QStringList itemsOf(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// Inserts an item; a box with nothing selected stays so (Qt would select the first item) and an
// editable box keeps its text.
void insertItem(QComboBox* c, int at, const QString& text) {
    // Example: in an empty-selection box, an item inserted at 0 may become current in Qt, so index
    // -1 is restored. The edit text is saved and restored because inserting can replace it with
    // the current item's text.
    const int before = c->currentIndex();
    const QString edited = c->lineEdit() ? c->lineEdit()->text() : QString();
    c->insertItem(at, text);
    if (before < 0) c->setCurrentIndex(-1);
    if (c->lineEdit()) c->lineEdit()->setText(edited);
}

// The last message of the combo box's own range.
constexpr UINT kLastComboMessage = 0x0165;

QString argText(LPARAM lParam) { return fromCp1252(lParam ? reinterpret_cast<const char*>(lParam) : ""); }

LRESULT comboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    QComboBox* c = comboOf(*w);
    QLineEdit* edit = c->lineEdit();
    // The box's own messages change it without notifications; keys and the mouse, passed on to
    // the widget, notify as the user's choice.
    std::optional<QSignalBlocker> quiet;
    // WM_SETTEXT and the box's own messages run with signals blocked until the procedure returns.
    // A change made by a message therefore sends none of the signal-driven notifications.
    if (msg == WM_SETTEXT || (msg >= CB_GETEDITSEL && msg <= kLastComboMessage)) quiet.emplace(c);
    switch (msg) {
    case WM_SETTEXT:
        // A list-only box has no edit part to take text.
        if (!edit) return CB_ERR;
        edit->setText(argText(lParam));
        return 1;
    case WM_GETTEXT: return copyText(toCp1252(c->currentText()), wParam, lParam);
    case WM_GETTEXTLENGTH: return LRESULT(c->currentText().size());
    case WM_SETFOCUS: DefWindowProc(hwnd, msg, wParam, lParam); notifyParent(*w, CBN_SETFOCUS); return 0;
    case WM_KILLFOCUS: DefWindowProc(hwnd, msg, wParam, lParam); notifyParent(*w, CBN_KILLFOCUS); return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS | (edit ? DLGC_HASSETSEL : 0);
    case CB_ADDSTRING: {
        const QString t = argText(lParam);
        // With CBS_SORT, the item goes after every item that compares equal or lower ignoring
        // case; without it, the item goes at the end. The position is returned.
        const int at = (w->style & CBS_SORT) ? sortedPosition(itemsOf(c), t) : c->count();
        insertItem(c, at, t);
        return at;
    }
    case CB_INSERTSTRING: {
        // An index out of range, including -1, appends. Example: with 3 items and wParam 7, the
        // item goes in at 3.
        const int at = int(wParam) < 0 || int(wParam) > c->count() ? c->count() : int(wParam);
        insertItem(c, at, argText(lParam));
        return at;
    }
    case CB_DELETESTRING:
        if (int(wParam) < 0 || int(wParam) >= c->count()) return CB_ERR;
        c->removeItem(int(wParam));
        // Returns the number of items left.
        return c->count();
    case CB_RESETCONTENT: c->clear(); return 0;
    case CB_GETCOUNT: return c->count();
    case CB_GETCURSEL: return c->currentIndex();
    case CB_SETCURSEL:
        // Example: with 3 items, wParam 5 clears the selection and returns CB_ERR. wParam -1 is
        // below the count, so it also clears the selection and returns -1.
        c->setCurrentIndex(int(wParam) < c->count() ? int(wParam) : -1);
        return int(wParam) < c->count() ? LRESULT(wParam) : CB_ERR;
    case CB_GETLBTEXT:
        if (int(wParam) < 0 || int(wParam) >= c->count()) return CB_ERR;
        // No buffer size comes with this message, so the largest positive size is passed as the
        // limit.
        return copyText(toCp1252(c->itemText(int(wParam))), std::size_t(-1) >> 1, lParam);
    case CB_GETLBTEXTLEN:
        if (int(wParam) < 0 || int(wParam) >= c->count()) return CB_ERR;
        return c->itemText(int(wParam)).size();
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        // The search starts after the wParam index and wraps; findItem has the rules.
        return findItem(itemsOf(c), int(wParam), argText(lParam), msg == CB_FINDSTRINGEXACT);
    case CB_LIMITTEXT:
        // Zero restores the 30000-character default.
        if (edit) edit->setMaxLength(wParam ? int(wParam) : 30000);
        return 1;
    case CB_SETEDITSEL: {
        if (!edit) return CB_ERR;
        // Start and end are the signed 16-bit halves of lParam. A start of -1 removes the
        // selection and an end of -1 means the end of the text. Example: with text "hello", start
        // 2 and end -1 select characters 2 to 5.
        const int start = short(LOWORD(std::uintptr_t(lParam)));
        const int end = short(HIWORD(std::uintptr_t(lParam)));
        if (start < 0) edit->deselect();
        else edit->setSelection(start, (end < 0 ? int(edit->text().size()) : end) - start);
        return 1;
    }
    case CB_GETEDITSEL: {
        if (!edit) return CB_ERR;
        // With no selection, start and end are both the caret position. Each is cut to 16 bits in
        // the result.
        const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const int end = start + int(edit->selectedText().size());
        return MAKELRESULT(WORD(start), WORD(end));
    }
    case CB_SHOWDROPDOWN:
        if (wParam) c->showPopup();
        else c->hidePopup();
        return 1;
    // The box counts as dropped while its popup view is visible.
    case CB_GETDROPPEDSTATE: return c->view()->isVisible() ? 1 : 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

ControlWidgets makeCombo(Window& w, QWidget* parent) {
    auto* c = new ComboWidget(w, parent);
    // The kind is in the low two bits of the style.
    const DWORD kind = w.style & 0x3;
    c->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
    // NoInsert stops Enter in the edit from adding items; items come only through the messages.
    c->setInsertPolicy(QComboBox::NoInsert);
    // activated fires only when the user picks an item, so CB_SETCURSEL sends no CBN_SELCHANGE.
    QObject::connect(c, &QComboBox::activated, c, notifier(w, CBN_SELCHANGE));
    QLineEdit* edit = c->lineEdit();
    if (edit) {
        edit->setText(fromCp1252(w.text));
        QObject::connect(edit, &QLineEdit::textEdited, edit, notifier(w, CBN_EDITUPDATE));
        // textEdited fires only when the user edits. EDITUPDATE and then EDITCHANGE are sent for
        // each edit, in the order they are connected.
        QObject::connect(edit, &QLineEdit::textEdited, edit, notifier(w, CBN_EDITCHANGE));
    }
    // The edit part, when there is one, takes the second place; a list-only box puts itself there.
    return {c, edit ? static_cast<QWidget*>(edit) : c, c};
}

}  // namespace

void registerComboBoxClass() { registerControlClass("COMBOBOX", comboProc, makeCombo); }

}  // namespace platform
