// Captions with a keyboard mnemonic: '&' before a character marks it (shown underlined, typed
// with Alt to reach the control or menu item), "&&" stands for one '&'.
#pragma once

#include <QString>

namespace platform {

struct MnemonicText {
    QString text;                // as shown, without the marks
    qsizetype underlined = -1;   // position of the marked character in text, -1 for none
};

MnemonicText splitMnemonic(const QString& raw);

// The marked character in upper case, or a null character when there is none.
QChar mnemonicKey(const QString& raw);

}  // namespace platform
