// Message boxes over QMessageBox, and recorded beeps.
#include "platform/gui/msgbox_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/gui/detail/cp1252.h"
#include "platform/gui/detail/win_loop.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

// A function-local static, so the list exists from its first use; it keeps growing until
// clearRecordedBeeps empties it.
std::vector<BeepRecord>& beeps() {
    static std::vector<BeepRecord> list;
    return list;
}

// Only the MB_ICONMASK bits are switched on, so button and default-button flags in the same type
// cannot change the icon; an icon value outside the four gives a box without one.
QMessageBox::Icon iconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

struct ButtonSpec {
    const char* text;
    int id;
    QMessageBox::ButtonRole role;
};

// MB_OK and any unknown button kind fall to a single OK. The order of the list is the order the
// buttons are added, which is also what MB_DEFBUTTON2/3 count from.
std::vector<ButtonSpec> buttonsOf(UINT type) {
    const ButtonSpec ok{"OK", IDOK, QMessageBox::AcceptRole};
    const ButtonSpec cancel{"Annulla", IDCANCEL, QMessageBox::RejectRole};
    const ButtonSpec yes{"Sì", IDYES, QMessageBox::YesRole};
    const ButtonSpec no{"No", IDNO, QMessageBox::NoRole};
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_YESNO: return {yes, no};
    default: return {ok};
    }
}

}  // namespace

int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) {
    Window* w = windowFromHandle(owner);
    // The owner's root frame becomes the parent when the handle resolves to a window; otherwise
    // the box has no parent.
    QMessageBox box(w ? w->root()->frame.data() : nullptr);
    box.setWindowTitle(fromCp1252(caption));
    box.setText(fromCp1252(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setIcon(iconOf(type));
    box.setTextFormat(Qt::PlainText);
    const std::vector<ButtonSpec> specs = buttonsOf(type);
    std::vector<QPushButton*> buttons;
    for (const ButtonSpec& s : specs) buttons.push_back(box.addButton(fromCp1252(s.text), s.role));
    // The index is clamped to the last button, so MB_YESNO with MB_DEFBUTTON3 (index 2) makes
    // "No", buttons[1], the default.
    const std::size_t defaultIndex = (type & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : (type & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : 0;
    box.setDefaultButton(buttons[std::min(defaultIndex, buttons.size() - 1)]);
    // Escape answers Annulla where there is one, OK in a box with OK alone, nothing otherwise.
    for (std::size_t i = 0; i < specs.size(); ++i)
        if (specs[i].id == IDCANCEL || specs.size() == 1) box.setEscapeButton(buttons[i]);
    runNativeLoop([&] { box.exec(); });
    for (std::size_t i = 0; i < specs.size(); ++i)
        if (box.clickedButton() == buttons[i]) return specs[i].id;
    // Reached when no listed button was clicked: a box with OK alone answers IDOK, any other
    // answers IDCANCEL.
    return specs.size() == 1 ? IDOK : IDCANCEL;
}

bool MessageBeep(UINT type) {
    beeps().push_back(BeepRecord{type, 0, 0});
    QApplication::beep();
    return true;
}

bool Beep(DWORD frequency, DWORD milliseconds) {
    beeps().push_back(BeepRecord{0, frequency, milliseconds});
    QApplication::beep();
    return true;
}

const std::vector<BeepRecord>& recordedBeeps() { return beeps(); }

void clearRecordedBeeps() { beeps().clear(); }

}  // namespace platform
