// The "BUTTON" class: push buttons, check boxes, radio buttons and group boxes as the matching
// Qt widgets. Clicks reach the parent as BN_CLICKED; only the automatic kinds change their own
// check state, the others wait for BM_SETCHECK as Windows buttons do.
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/gui/cp1252.h"
#include "platform/gui/win_message.h"
#include "platform/gui/win_object.h"

namespace platform {
namespace {

// A button's kind is kept in the type bits of its style. BM_SETSTYLE rewrites exactly these bits,
// so every test below reads the kind afresh from the style.
DWORD kindOf(const Window& w) { return w.style & BS_TYPEMASK; }

// True for the kinds that change their own check state when clicked. CheckButton and RadioButton
// ask on every click, so a kind changed by BM_SETSTYLE takes effect at the next click.
bool isAutomatic(const Window& w) {
    const DWORD k = kindOf(w);
    return k == BS_AUTOCHECKBOX || k == BS_AUTO3STATE || k == BS_AUTORADIOBUTTON;
}

// Unchecks the other automatic radio buttons of the group the button belongs to.
void uncheckGroupOf(Window& w) {
    // A button without a parent has no dialog group to walk.
    if (!w.parent) return;
    HWND next = w.hwnd;
    // The walk starts after this button and stops when it comes back to this button or gets no
    // handle. BM_SETCHECK goes through the message path, so each button's own procedure updates
    // its widget.
    while ((next = GetNextDlgGroupItem(w.parent->hwnd, next, false)) && next != w.hwnd) {
        Window* other = windowFromHandle(next);
        // Only automatic radio buttons are cleared; check boxes and manual radio buttons in the
        // same group keep their state.
        if (other && other->className == "BUTTON" && kindOf(*other) == BS_AUTORADIOBUTTON)
            SendMessage(next, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// A check box that moves to its next state only for the automatic kinds. The manual kinds keep
// their state on a click, yet still emit clicked, which reaches the parent as BN_CLICKED.
class CheckButton : public QCheckBox {
public:
    // The handle is kept instead of the Window and is looked up on each click. A handle that no
    // longer resolves leaves the state unchanged.
    CheckButton(Window& w, QWidget* parent) : QCheckBox(parent), window_(w.handle()) {}

protected:
    void nextCheckState() override {
        Window* w = windowFromHandle(window_);
        if (w && isAutomatic(*w)) QCheckBox::nextCheckState();
    }

private:
    HWND window_;
};

class RadioButton : public QRadioButton {
public:
    RadioButton(Window& w, QWidget* parent) : QRadioButton(parent), window_(w.handle()) {
        // Qt's exclusivity is off because the exclusion follows the dialog group, which
        // uncheckGroupOf walks, and not Qt's sibling grouping.
        setAutoExclusive(false);
    }

protected:
    void nextCheckState() override {
        Window* w = windowFromHandle(window_);
        if (!w || !isAutomatic(*w)) return;
        // A click only ever checks an automatic radio button and then clears the rest of its
        // group. Clicking a button that is already checked leaves it checked.
        setChecked(true);
        uncheckGroupOf(*w);
    }

private:
    HWND window_;
};

// This is null for a group box, which is a QGroupBox and not a QAbstractButton. The text messages
// below then fall back to the group box's title.
QAbstractButton* buttonOf(Window& w) { return qobject_cast<QAbstractButton*>(w.client.data()); }

LRESULT buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    QAbstractButton* b = buttonOf(*w);
    auto* box = qobject_cast<QGroupBox*>(w->client.data());
    auto* check = qobject_cast<QCheckBox*>(w->client.data());
    switch (msg) {
    case WM_SETTEXT: {
        // A null text pointer sets an empty caption.
        const QString t = fromCp1252(lParam ? reinterpret_cast<const char*>(lParam) : "");
        if (b) b->setText(t);
        else box->setTitle(t);
        return 1;
    }
    case WM_GETTEXT: return copyText(toCp1252(b ? b->text() : box->title()), wParam, lParam);
    // The length counts the caption's QString characters.
    case WM_GETTEXTLENGTH: return LRESULT((b ? b->text() : box->title()).size());
    case WM_GETDLGCODE: {
        const DWORD k = kindOf(*w);
        // Group boxes answer as static text; push buttons also say whether they are the default
        // one.
        if (k == BS_GROUPBOX) return DLGC_STATIC;
        if (k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (k == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        return DLGC_BUTTON;
    }
    case BM_GETCHECK:
        // The partial state is tested before the plain checked test, because only a check box can
        // carry it.
        if (check && check->checkState() == Qt::PartiallyChecked) return BST_INDETERMINATE;
        // Push buttons are not checkable, so they report unchecked, and so does a group box, which
        // has no button.
        return b && b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        if (check) check->setCheckState(wParam == BST_INDETERMINATE ? Qt::PartiallyChecked
                                        : wParam == BST_CHECKED ? Qt::Checked : Qt::Unchecked);
        else if (b && b->isCheckable()) b->setChecked(wParam == BST_CHECKED);
        return 0;
    case BM_GETSTATE: {
        // The check state is fetched through the message, so a procedure that handles BM_GETCHECK
        // also shapes this answer. The pressed and focus bits are then ORed onto it.
        LRESULT state = SendMessage(hwnd, BM_GETCHECK, 0, 0);
        if (b && b->isDown()) state |= 0x4;
        if (w->inputTarget->hasFocus()) state |= 0x8;
        return state;
    }
    case BM_SETSTATE:
        if (b) b->setDown(wParam != 0);
        return 0;
    case BM_SETSTYLE:
        // Only the type bits are replaced and the other style bits stay. The Qt widget is not
        // replaced, so a check box stays a check box; only a push button's default flag follows
        // the new kind.
        w->style = (w->style & ~BS_TYPEMASK) | (DWORD(wParam) & BS_TYPEMASK);
        if (auto* push = qobject_cast<QPushButton*>(b)) push->setDefault(kindOf(*w) == BS_DEFPUSHBUTTON);
        // A nonzero lParam asks for a repaint.
        if (lParam) w->client->update();
        return 0;
    case BM_CLICK:
        // A disabled button ignores BM_CLICK, so no BN_CLICKED is sent.
        if (b && b->isEnabled()) b->click();
        return 0;
    case WM_CHAR:
        // A button acts on its keys, never on the Enter character that follows the Enter key
        // (a default button would otherwise click a second time).
        if (wParam == '\r') return 0;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

ControlWidgets makeButton(Window& w, QWidget* parent) {
    const QString caption = fromCp1252(w.text);
    QWidget* widget = nullptr;
    QAbstractButton* button = nullptr;
    switch (kindOf(w)) {
    case BS_GROUPBOX: {
        auto* box = new QGroupBox(caption, parent);
        // A group box never takes focus and has no click signal, so it returns before the caption
        // and click wiring below.
        box->setFocusPolicy(Qt::NoFocus);
        return {box, box, box};
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        auto* c = new CheckButton(w, parent);
        // Only the two 3STATE kinds cycle through the partial state when clicked.
        c->setTristate(kindOf(w) == BS_3STATE || kindOf(w) == BS_AUTO3STATE);
        button = c;
        break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: button = new RadioButton(w, parent); break;
    default: {
        auto* push = new QPushButton(parent);
        // Auto-default is off, so a push button that has focus does not become the default; only
        // BS_DEFPUSHBUTTON does, set here or by BM_SETSTYLE.
        push->setAutoDefault(false);
        push->setDefault(kindOf(w) == BS_DEFPUSHBUTTON);
        button = push;
    }
    }
    button->setText(caption);
    widget = button;
    // The notifier looks the window up by handle each time. Every click, including one from
    // BM_CLICK and one on a manual kind, reaches the parent as BN_CLICKED.
    QObject::connect(button, &QAbstractButton::clicked, button, notifier(w, BN_CLICKED));
    return {widget, widget, widget};
}

}  // namespace

void registerButtonClass() { registerControlClass("BUTTON", buttonProc, makeButton); }

}  // namespace platform
