// Windows-1252 <-> QString, character by character through the program's one code table.
#include "platform/gui/detail/cp1252.h"

#include "platform/text_encoding.h"

namespace platform {

QString fromCp1252(std::string_view bytes)
{
    QString out(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* dst = out.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(char16_t(unicodeFromCp1252(static_cast<unsigned char>(bytes[i]))));
    return out;
}

std::string toCp1252(const QString& text)
{
    std::string out;
    out.reserve(std::size_t(text.size()));
    for (QChar c : text) out.push_back(cp1252FromUnicode(c.unicode()));
    return out;
}

}  // namespace platform
