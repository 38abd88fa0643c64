// INI file parsing and rewriting for the private-profile calls.
#include "platform/profile.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/file.h"
#include "platform/folders.h"
#include "platform/oserror.h"

namespace platform {

namespace {

// How long a profile call waits for another copy of the program to finish rewriting the file.
constexpr auto kShareWait = std::chrono::seconds(2);
// The pause between tries; with the two-second limit a caller makes at most about four hundred
// attempts.
constexpr auto kShareRetryPause = std::chrono::milliseconds(5);

// Strips only spaces and tabs from both ends, so "\t a b " gives "a b"; an all-blank string gives
// an empty one.
std::string trim(const std::string& s)
{
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// One line of the file as the reader understands it.
struct Line {
    // Other covers blank lines, comments and lines without "="; they carry no name or value and
    // survive only through text.
    enum Kind { Other, Section, Entry } kind = Other;
    std::string name;   // section or key name
    std::string value;  // entry value, quotes removed
    // Written back for every line that is not replaced, so untouched lines keep their spacing,
    // quotes and comments.
    std::string text;   // the line as it stands, without its line end
};

Line parseLine(const std::string& text)
{
    Line line;
    line.text = text;
    std::string t = trim(text);
    // The bracket test comes before the comment test, so "[x]" is always a header. "  [ Parametri
    // ]  " trims to "[ Parametri ]", "]" sits at 12, and substr(1, 11) trims to "Parametri";
    // without "]" the name runs to the end.
    if (t.starts_with('[')) {
        line.kind = Line::Section;
        std::size_t close = t.find(']');
        line.name = trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return line;
    }
    std::size_t eq = t.find('=');
    if (t.starts_with(';') || eq == std::string::npos) return line;
    line.kind = Line::Entry;
    line.name = trim(t.substr(0, eq));
    line.value = trim(t.substr(eq + 1));
    // Quotes go only as a matching pair of at least two characters: "\"1.5 \"" gives "1.5 " with
    // the inner blank kept, while "\"a" stays as it is.
    if (line.value.size() >= 2 && (line.value.front() == '"' || line.value.front() == '\'') &&
        line.value.back() == line.value.front()) {
        line.value = line.value.substr(1, line.value.size() - 2);
    }
    return line;
}

// Splits on LF and drops one CR before it, so CR LF and LF files read alike; a final line end adds
// no empty line, so "a\r\nb\n" gives two lines.
std::vector<Line> parse(const std::string& content)
{
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t nl = content.find('\n', pos);
        std::string text = content.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        lines.push_back(parseLine(text));
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return lines;
}

std::unique_ptr<File> openWaiting(const std::string& path, Access access, Share share, Disposition disposition)
{
    auto deadline = std::chrono::steady_clock::now() + kShareWait;
    for (;;) {
        int err = 0;
        auto f = File::open(path, access, share, disposition, err);
        // Only a sharing violation is retried; success, any other failure, or the passing of the
        // deadline returns at once, with a null file on failure.
        if (f || err != os::kSharingViolation || std::chrono::steady_clock::now() >= deadline) return f;
        std::this_thread::sleep_for(kShareRetryPause);
    }
}

bool readAll(File& f, std::string& content)
{
    std::int64_t size = f.size();
    if (size < 0) return false;
    content.resize(static_cast<std::size_t>(size));
    return f.readAt(0, content.data(), content.size()) == size;
}

std::vector<Line> load(const std::string& file)
{
    auto f = openWaiting(nativePath(file), Access::ReadOnly, Share::Shared, Disposition::OpenExisting);
    std::string content;
    // A missing or unreadable file gives no lines, so lookups report nothing found rather than an
    // error.
    if (!f || !readAll(*f, content)) return {};
    return parse(content);
}

// Index of the header of the first section of that name, or -1.
long findSection(const std::vector<Line>& lines, const std::string& section)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == Line::Section && profileNamesEqual(lines[i].name, section)) return static_cast<long>(i);
    }
    return -1;
}

// One past the last line belonging to the section whose header is at index header.
std::size_t sectionEnd(const std::vector<Line>& lines, long header)
{
    // header must index a Section line; the scan stops at the next header or at the end of the
    // lines.
    std::size_t i = static_cast<std::size_t>(header) + 1;
    while (i < lines.size() && lines[i].kind != Line::Section) ++i;
    return i;
}

long findEntry(const std::vector<Line>& lines, long header, const std::string& key)
{
    // Only the section at header is searched, so a later section of the same name is never
    // reached, and the first equal key wins.
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < sectionEnd(lines, header); ++i) {
        if (lines[i].kind == Line::Entry && profileNamesEqual(lines[i].name, key)) return static_cast<long>(i);
    }
    return -1;
}

// Where a new line goes at the end of a section: after its last non-blank line.
std::size_t insertionPoint(const std::vector<Line>& lines, long header)
{
    std::size_t end = sectionEnd(lines, header);
    while (end > static_cast<std::size_t>(header) + 1 && trim(lines[end - 1].text).empty()) --end;
    return end;
}

long appendSection(std::vector<Line>& lines, const std::string& section)
{
    // A blank separator line is added unless the file is empty or already ends blank; the returned
    // index is the new header's.
    if (!lines.empty() && !trim(lines.back().text).empty()) lines.push_back(parseLine(""));
    lines.push_back(parseLine("[" + section + "]"));
    return static_cast<long>(lines.size()) - 1;
}

// Opens the file exclusively, lets edit change its lines, and writes it back when edit says so.
bool rewrite(const std::string& file, bool create, const std::function<bool(std::vector<Line>&)>& edit)
{
    std::string path = nativePath(file);
    // Without create, a missing file means there is nothing to delete, so the call succeeds and no
    // file is made.
    if (!create && !exists(path)) return true;
    // The exclusive open is held from the read to the write, so two processes cannot both read the
    // old text and each write back only their own change.
    auto f = openWaiting(path, Access::ReadWrite, Share::Exclusive,
                         create ? Disposition::OpenOrCreate : Disposition::OpenExisting);
    std::string content;
    if (!f || !readAll(*f, content)) return false;
    std::vector<Line> lines = parse(content);
    // A false from edit means nothing changed: the file is left as read and the call still
    // succeeds.
    if (!edit(lines)) return true;
    std::string out;
    // Every line, the last included, ends in CR LF, so a file read with LF line ends is written
    // back with CR LF throughout.
    for (const Line& l : lines) out += l.text + "\r\n";
    // Writing from offset 0 and then cutting to the new length drops the leftover tail when the
    // new text is shorter, as after a delete.
    return f->writeAt(0, out.data(), out.size()) == static_cast<std::int64_t>(out.size()) &&
           f->truncate(static_cast<std::int64_t>(out.size()));
}

}  // namespace

bool profileNamesEqual(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
        if (up(a[i]) != up(b[i])) return false;
    }
    return true;
}

std::optional<std::string> profileValue(const std::string& section, const std::string& key, const std::string& file)
{
    std::vector<Line> lines = load(file);
    long header = findSection(lines, section);
    if (header < 0) return std::nullopt;
    long entry = findEntry(lines, header, key);
    if (entry < 0) return std::nullopt;
    return lines[static_cast<std::size_t>(entry)].value;
}

std::vector<std::string> profileKeys(const std::string& section, const std::string& file)
{
    std::vector<Line> lines = load(file);
    std::vector<std::string> keys;
    long header = findSection(lines, section);
    if (header < 0) return keys;
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < sectionEnd(lines, header); ++i) {
        if (lines[i].kind == Line::Entry) keys.push_back(lines[i].name);
    }
    return keys;
}

std::vector<std::string> profileSections(const std::string& file)
{
    std::vector<std::string> names;
    for (const Line& l : load(file)) {
        if (l.kind == Line::Section) names.push_back(l.name);
    }
    return names;
}

bool writeProfileValue(const std::string& section, const std::string& key, const std::string& value,
                       const std::string& file)
{
    return rewrite(file, true, [&](std::vector<Line>& lines) {
        // Parsing "key=value" fills name and value as a read would; a replaced line takes the
        // caller's spelling, as "PREZZO LAVORO" replacing "Prezzo lavoro".
        Line entry = parseLine(key + "=" + value);
        long header = findSection(lines, section);
        if (header < 0) header = appendSection(lines, section);
        long at = findEntry(lines, header, key);
        if (at >= 0) {
            lines[static_cast<std::size_t>(at)] = entry;
        } else {
            // The new key goes after the section's last non-blank line, keeping the blank line
            // before the next section.
            lines.insert(lines.begin() + static_cast<long>(insertionPoint(lines, header)), entry);
        }
        return true;
    });
}

bool deleteProfileKey(const std::string& section, const std::string& key, const std::string& file)
{
    return rewrite(file, false, [&](std::vector<Line>& lines) {
        long header = findSection(lines, section);
        long at = header < 0 ? -1 : findEntry(lines, header, key);
        if (at < 0) return false;
        lines.erase(lines.begin() + at);
        return true;
    });
}

bool deleteProfileSection(const std::string& section, const std::string& file)
{
    return rewrite(file, false, [&](std::vector<Line>& lines) {
        long header = findSection(lines, section);
        if (header < 0) return false;
        // Removes the header and everything up to the next header, including the comments and
        // blank lines after its last key.
        lines.erase(lines.begin() + header, lines.begin() + static_cast<long>(sectionEnd(lines, header)));
        return true;
    });
}

bool createProfileSection(const std::string& section, const std::string& file)
{
    return rewrite(file, true, [&](std::vector<Line>& lines) {
        // An existing section of that name, compared without case, leaves the file unwritten and
        // the call successful.
        if (findSection(lines, section) >= 0) return false;
        appendSection(lines, section);
        return true;
    });
}

}  // namespace platform
