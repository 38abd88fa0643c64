// Breaking text into printed lines (see text_lines.h).
#include "print/text_lines.h"

#include <algorithm>

#include "lib/format.h"

namespace print {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

std::string_view withoutTrailingBlanks(std::string_view s)
{
    // A text of blanks only has no non-blank character, and npos turns it into an empty view.
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

}  // namespace

std::string PLEFT(std::string_view cText, int nLimit, const MeasureText& measure)
{
    std::string_view piece = withoutTrailingBlanks(cText);
    // Cutting just after the first CRLF keeps the break in the piece, which AMEMOLINE then finds
    // to end a paragraph.
    if (const std::size_t crlf = piece.find(kLineBreak); crlf != std::string_view::npos)
        piece = piece.substr(0, crlf + kLineBreak.size());
    const auto fits = [&](std::size_t n) { return measure(piece.substr(0, n)) <= nLimit; };
    // The usual case costs one measurement. Only longer texts go on to the search below.
    if (fits(piece.size())) return std::string(piece);
    // Long texts shrink ten characters at a time, then grow back one at a time.
    std::size_t n = piece.size();
    while (n > 0 && !fits(n)) n = n > 10 ? n - 10 : 0;
    while (n < piece.size() && fits(n + 1)) ++n;
    return std::string(piece.substr(0, n));
}

std::vector<std::string> AMEMOLINE(std::string_view cText, int nLimit, const MeasureText& measure)
{
    // Converted before measuring; the tests show "\x85" becoming "à".
    const std::string text = lib::O2A(cText);
    const std::string_view all = text;
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < all.size()) {
        const std::string_view rest = all.substr(at);
        const std::string_view trimmed = withoutTrailingBlanks(rest);
        // Only blanks left: stop here rather than emit an empty last line.
        if (trimmed.empty()) break;
        std::string piece = PLEFT(rest, nLimit, measure);
        // Not even one character fits: take one anyway, or the text would never end.
        if (piece.empty()) piece = std::string(rest.substr(0, 1));
        const std::string_view p = piece;
        if (const std::size_t crlf = p.find(kLineBreak); crlf != std::string_view::npos) {
            std::string line(p.substr(0, crlf));
            // A text prepared by MEMOADJ already carries the mark before its line breaks.
            if (line.empty() || line.back() != kParagraphMark) line += kParagraphMark;
            lines.push_back(std::move(line));
            at += crlf + kLineBreak.size();
        } else if (p.size() >= trimmed.size() || rest[p.size()] == ' ') {
            lines.push_back(piece);
            at += p.size() + 1;
        } else if (const std::size_t blank = p.rfind(' '); blank != std::string_view::npos) {
            lines.push_back(std::string(p.substr(0, blank)));
            at += blank + 1;
        } else {
            lines.push_back(piece);
            at += p.size();
        }
    }
    // The closing mark is added only if a line break has not already put one there.
    if (!lines.empty() && (lines.back().empty() || lines.back().back() != kParagraphMark))
        lines.back() += kParagraphMark;
    return lines;
}

std::string MEMOADJ(std::string_view cText)
{
    std::string out;
    out.reserve(cText.size() + 8);
    for (std::size_t i = 0; i < cText.size(); ++i) {
        // The mark goes before the '\r' of each CRLF, so the break stays right after it.
        if (cText.substr(i, kLineBreak.size()) == kLineBreak) out += kParagraphMark;
        out += cText[i];
    }
    // "" becomes the mark alone, and a text already ending in the mark keeps just that one.
    if (out.empty() || out.back() != kParagraphMark) out += kParagraphMark;
    return out;
}

int SPACES(std::string_view cText) { return int(std::count(cText.begin(), cText.end(), ' ')); }

std::string withoutParagraphMarks(std::string_view cText)
{
    std::string out(cText);
    std::erase(out, kParagraphMark);
    return out;
}

}  // namespace print
