// The "STATIC" class: text, filled rectangles, frames, etched lines, icons and bitmaps, shown by
// a QLabel. The "&" that marks a mnemonic underlines the next character unless SS_NOPREFIX asks
// for the text as it is; SS_NOTIFY makes the text report clicks to its parent.
#include <QLabel>
#include <QPixmap>

#include "platform/gui/cp1252.h"
#include "platform/gui/win_message.h"
#include "platform/gui/win_object.h"
#include "platform/gui/gdi_qt.h"
#include "platform/gui/text_mnemonic.h"

namespace platform {
namespace {

// Notification codes sent to the parent through notifyParent when an SS_NOTIFY static is clicked
// or double-clicked.
constexpr WORD STN_CLICKED = 0;
constexpr WORD STN_DBLCLK = 1;

QLabel* labelOf(Window& w) { return static_cast<QLabel*>(w.client.data()); }

// The caption as the label shows it, in rich text so that the mnemonic can be underlined: "&&"
// is one ampersand, a single "&" underlines the next character, SS_NOPREFIX shows the text as
// it is. Line breaks ("\r\n" or "\n") become <br>.
QString shownText(const Window& w) {
    // The caption is stored as code-page 1252 bytes and turned into a QString before the mnemonic
    // is split off.
    const QString raw = fromCp1252(w.text);
    const MnemonicText m = (w.style & SS_NOPREFIX) ? MnemonicText{raw, -1} : splitMnemonic(raw);
    // The pre-wrap span keeps runs of spaces that HTML would otherwise collapse.
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    for (qsizetype i = 0; i < m.text.size(); ++i) {
        // "\r\n" is one line break, as "\n" alone is.
        if (m.text.at(i) == QLatin1Char('\r') && i + 1 < m.text.size() && m.text.at(i + 1) == QLatin1Char('\n')) continue;
        // Each character is HTML-escaped on its own. Example: "a<\r\nb" gives "a", "&lt;", "<br>",
        // "b". The index i still counts the skipped '\r', so the position of the underlined
        // character is not shifted.
        const QString c = m.text.at(i) == QLatin1Char('\n') ? QStringLiteral("<br>") : QString(m.text.at(i)).toHtmlEscaped();
        html += i == m.underlined ? QStringLiteral("<u>") + c + QStringLiteral("</u>") : c;
    }
    return html + QStringLiteral("</span>");
}

// Rebuilds the whole look from the style bits. It is called on creation, on WM_SETTEXT and on
// WM_STYLECHANGED.
void applyStyle(Window& w) {
    QLabel* l = labelOf(w);
    const DWORD type = w.style & SS_TYPEMASK;
    // The frame, background fill and text are reset first, so switching from one static type to
    // another leaves nothing from the old one.
    l->setFrameStyle(QFrame::NoFrame);
    l->setAutoFillBackground(false);
    l->setText(QString());
    switch (type) {
    case SS_CENTER: l->setAlignment(Qt::AlignHCenter | Qt::AlignTop); break;
    case SS_RIGHT: l->setAlignment(Qt::AlignRight | Qt::AlignTop); break;
    default: l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // Only the left, centred and right text types wrap. SS_SIMPLE and SS_LEFTNOWORDWRAP show their
    // text on the lines as given.
    l->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
    if (type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) l->setText(shownText(w));
    if (type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, type == SS_BLACKRECT ? QColor(Qt::black)
                                     : type == SS_GRAYRECT ? QColor(Qt::gray) : QColor(Qt::white));
        l->setPalette(p);
        l->setAutoFillBackground(true);
    }
    if (type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME) l->setFrameStyle(QFrame::Box | QFrame::Plain);
    if (type == SS_ETCHEDHORZ) l->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    if (type == SS_ETCHEDVERT) l->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    if (type == SS_ETCHEDFRAME) l->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // SS_SUNKEN is applied after the type's own frame, so it replaces any frame chosen above.
    if (w.style & SS_SUNKEN) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (type == SS_ICON || type == SS_BITMAP || (w.style & SS_CENTERIMAGE))
        l->setAlignment(Qt::AlignCenter);
    // Without SS_NOTIFY the label lets mouse events pass through to what lies beneath, which
    // matches the HTTRANSPARENT hit test.
    l->setAttribute(Qt::WA_TransparentForMouseEvents, !(w.style & SS_NOTIFY));
}

// Icons and bitmaps keep their handles under separate properties. The previous handle of that kind
// is returned, 0 when none was set. A null handle leaves an empty pixmap, which clears the
// picture.
LRESULT setImage(Window& w, WPARAM kind, LPARAM handle) {
    const auto key = kind == IMAGE_ICON ? "palombra.icon" : "palombra.bitmap";
    const LRESULT old = w.client->property(key).value<qintptr>();
    w.client->setProperty(key, QVariant::fromValue(qintptr(handle)));
    QPixmap picture;
    if (kind == IMAGE_ICON && handle) picture = qtIcon(reinterpret_cast<HICON>(handle)).pixmap(32, 32);
    if (kind == IMAGE_BITMAP && handle) picture = QPixmap::fromImage(qtImage(reinterpret_cast<HBITMAP>(handle)));
    labelOf(w)->setPixmap(picture);
    return old;
}

LRESULT staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_SETTEXT:
        // A null text pointer is stored as an empty caption. The label is then rebuilt so the new
        // text shows with its mnemonic.
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        applyStyle(*w);
        return 1;
    case WM_NCHITTEST: return (w->style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    // The default handling runs first, and the click is reported to the parent only with
    // SS_NOTIFY.
    case WM_LBUTTONUP:
        DefWindowProc(hwnd, msg, wParam, lParam);
        if (w->style & SS_NOTIFY) notifyParent(*w, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        DefWindowProc(hwnd, msg, wParam, lParam);
        if (w->style & SS_NOTIFY) notifyParent(*w, STN_DBLCLK);
        return 0;
    // STM_SETICON carries the icon handle in wParam, unlike STM_SETIMAGE, which takes it from
    // lParam.
    case STM_SETICON: return setImage(*w, IMAGE_ICON, LPARAM(wParam));
    case STM_GETICON: return w->client->property("palombra.icon").value<qintptr>();
    case STM_SETIMAGE: return setImage(*w, wParam, lParam);
    case STM_GETIMAGE:
        return w->client->property(wParam == IMAGE_ICON ? "palombra.icon" : "palombra.bitmap").value<qintptr>();
    case WM_STYLECHANGED: applyStyle(*w); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

ControlWidgets makeStatic(Window& w, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFocusPolicy(Qt::NoFocus);
    label->setTextFormat(Qt::RichText);
    // w.client must be set before applyStyle, which reaches the label through it. Rich text format
    // is what lets shownText's markup render.
    w.client = label;
    applyStyle(w);
    return {label, label, label};
}

}  // namespace

void registerStaticClass() { registerControlClass("STATIC", staticProc, makeStatic); }

}  // namespace platform
