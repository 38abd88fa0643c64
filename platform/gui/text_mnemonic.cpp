// Splitting a caption into the text shown and its marked character.
#include "platform/gui/detail/text_mnemonic.h"

namespace platform {

MnemonicText splitMnemonic(const QString& raw) {
    MnemonicText out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // A '&' at the very end has nothing to mark and shows as itself.
        if (raw[i] == QLatin1Char('&') && i + 1 < raw.size()) {
            ++i;
            if (raw[i] != QLatin1Char('&')) out.underlined = out.text.size();
        }
        out.text.append(raw[i]);
    }
    return out;
}

QChar mnemonicKey(const QString& raw) {
    const MnemonicText m = splitMnemonic(raw);
    return m.underlined < 0 ? QChar() : m.text.at(m.underlined).toUpper();
}

}  // namespace platform
