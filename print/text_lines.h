// Breaking text into printed lines: the longest beginning of a text that fits a width, a memo
// broken into lines that fit, and the paragraph mark that tells a justified line from the last
// line of its paragraph. Widths are measured by a function handed in (a printer's font in the
// program, a fixed width per character in tests), so none of this needs a window or a printer.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace print {

// Ends the last line of a paragraph; such a line is never justified and the mark is never drawn.
inline constexpr char kParagraphMark = '\x7F';

// The width of a text in pixels.
using MeasureText = std::function<int(std::string_view)>;

// The longest beginning of the text (trailing blanks dropped, cut after its first carriage
// return and line feed, which stay in the piece) whose width is at most nLimit pixels. Empty
// when not even the first character fits.
std::string PLEFT(std::string_view cText, int nLimit, const MeasureText& measure);

// The text broken into lines at most nLimit pixels wide: at a line break (the line gets the
// paragraph mark), at the last blank that fits, or, for a word wider than the limit, inside the
// word. The last line always ends with the paragraph mark. A line is never empty of characters
// unless the text itself has an empty line, so even a limit narrower than one character moves on.
std::vector<std::string> AMEMOLINE(std::string_view cText, int nLimit, const MeasureText& measure);

// The paragraph mark before every carriage return and line feed and at the end (unless the text
// already ends with one).
std::string MEMOADJ(std::string_view cText);

// The number of blanks in the text.
int SPACES(std::string_view cText);

// The text without its paragraph marks.
std::string withoutParagraphMarks(std::string_view cText);

}  // namespace print
