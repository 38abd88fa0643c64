// Reading template texts and the in-memory template layout.
#include "platform/gui/dialog_template.h"

#include <QString>
#include <cctype>
#include <charconv>
#include <map>

#include "platform/gui/detail/cp1252.h"
#include "platform/gui/win_constants.h"

namespace platform {
namespace {

// Style names a template may use.
const std::map<std::string_view, DWORD>& styleNames() {
    // Maps each style name a template may write to its bit value; it is read only through
    // styleValue, and any other value must be written as a number.
    static const std::map<std::string_view, DWORD> names = {
        {"WS_TABSTOP", WS_TABSTOP}, {"WS_GROUP", WS_GROUP}, {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
        {"WS_MINIMIZEBOX", WS_MINIMIZEBOX}, {"WS_THICKFRAME", WS_THICKFRAME}, {"WS_SYSMENU", WS_SYSMENU},
        {"WS_HSCROLL", WS_HSCROLL}, {"WS_VSCROLL", WS_VSCROLL}, {"WS_DLGFRAME", WS_DLGFRAME},
        {"WS_BORDER", WS_BORDER}, {"WS_CAPTION", WS_CAPTION}, {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
        {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS}, {"WS_DISABLED", WS_DISABLED}, {"WS_VISIBLE", WS_VISIBLE},
        {"WS_CHILD", WS_CHILD}, {"WS_POPUP", WS_POPUP}, {"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW},
        {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE}, {"WS_EX_STATICEDGE", WS_EX_STATICEDGE},
        {"WS_EX_TRANSPARENT", WS_EX_TRANSPARENT}, {"WS_EX_TOPMOST", WS_EX_TOPMOST},
        {"DS_SETFONT", DS_SETFONT}, {"DS_MODALFRAME", DS_MODALFRAME}, {"DS_CENTER", DS_CENTER},
        {"ES_LEFT", ES_LEFT}, {"ES_CENTER", ES_CENTER}, {"ES_RIGHT", ES_RIGHT},
        {"ES_MULTILINE", ES_MULTILINE}, {"ES_UPPERCASE", ES_UPPERCASE}, {"ES_LOWERCASE", ES_LOWERCASE},
        {"ES_PASSWORD", ES_PASSWORD}, {"ES_AUTOVSCROLL", ES_AUTOVSCROLL}, {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
        {"ES_NOHIDESEL", ES_NOHIDESEL}, {"ES_READONLY", ES_READONLY}, {"ES_WANTRETURN", ES_WANTRETURN},
        {"ES_NUMBER", ES_NUMBER}, {"BS_PUSHBUTTON", BS_PUSHBUTTON}, {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
        {"BS_CHECKBOX", BS_CHECKBOX}, {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX}, {"BS_RADIOBUTTON", BS_RADIOBUTTON},
        {"BS_3STATE", BS_3STATE}, {"BS_AUTO3STATE", BS_AUTO3STATE}, {"BS_GROUPBOX", BS_GROUPBOX},
        {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON}, {"BS_LEFTTEXT", BS_LEFTTEXT}, {"SS_LEFT", SS_LEFT},
        {"SS_CENTER", SS_CENTER}, {"SS_RIGHT", SS_RIGHT}, {"SS_ICON", SS_ICON}, {"SS_BLACKRECT", SS_BLACKRECT},
        {"SS_GRAYRECT", SS_GRAYRECT}, {"SS_WHITERECT", SS_WHITERECT}, {"SS_BLACKFRAME", SS_BLACKFRAME},
        {"SS_GRAYFRAME", SS_GRAYFRAME}, {"SS_WHITEFRAME", SS_WHITEFRAME}, {"SS_SIMPLE", SS_SIMPLE},
        {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP}, {"SS_BITMAP", SS_BITMAP}, {"SS_ETCHEDHORZ", SS_ETCHEDHORZ},
        {"SS_ETCHEDVERT", SS_ETCHEDVERT}, {"SS_ETCHEDFRAME", SS_ETCHEDFRAME}, {"SS_NOPREFIX", SS_NOPREFIX},
        {"SS_NOTIFY", SS_NOTIFY}, {"SS_CENTERIMAGE", SS_CENTERIMAGE}, {"SS_SUNKEN", SS_SUNKEN},
        {"CBS_SIMPLE", CBS_SIMPLE}, {"CBS_DROPDOWN", CBS_DROPDOWN}, {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
        {"CBS_SORT", CBS_SORT}, {"LBS_NOTIFY", LBS_NOTIFY}, {"LBS_SORT", LBS_SORT},
        {"LBS_MULTIPLESEL", LBS_MULTIPLESEL}, {"SBS_HORZ", SBS_HORZ}, {"SBS_VERT", SBS_VERT},
    };
    return names;
}

// Splits one line into words and quoted texts; a quoted text keeps a leading '"' as its mark.
bool tokenize(std::string_view line, std::vector<std::string>& out, std::string& error) {
    // Example: CONTROL "Say ""hi""" 1 | 2 # note gives CONTROL, a text token holding Say "hi", 1,
    // |, 2; the '#' ends the line only outside quotes.
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '#') break;
        if (std::isspace(static_cast<unsigned char>(c))) { ++i; continue; }
        if (c == '|') { out.emplace_back("|"); ++i; continue; }
        if (c == '"') {
            std::string t = "\"";
            for (++i;; ++i) {
                if (i >= line.size()) { error = "unterminated text"; return false; }
                if (line[i] == '"') {
                    // A doubled quote inside a text stands for one quote character.
                    if (i + 1 < line.size() && line[i + 1] == '"') { t += '"'; ++i; continue; }
                    ++i;
                    break;
                }
                // \r, \n, \t and \\ stand for the control characters and the backslash.
                if (line[i] == '\\' && i + 1 < line.size() && std::string_view("rnt\\").find(line[i + 1]) != std::string_view::npos) {
                    const char e = line[++i];
                    t += e == 'r' ? '\r' : e == 'n' ? '\n' : e == 't' ? '\t' : '\\';
                    continue;
                }
                // A backslash before any other character is kept as it is.
                t += line[i];
            }
            out.push_back(t);
            continue;
        }
        std::size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j])) && line[j] != '|' && line[j] != '"') ++j;
        out.emplace_back(line.substr(i, j - i));
        i = j;
    }
    return true;
}

// Text tokens are told apart from words by the '"' mark tokenize keeps in front of them.
bool isText(const std::string& token) { return !token.empty() && token[0] == '"'; }

// Accepts decimal with an optional leading minus, or a value with a 0x or 0X prefix in hex: "0x1F"
// gives 31 and "-12" gives -12; an empty string or trailing characters give nullopt.
std::optional<long> number(const std::string& t) {
    std::string_view s(t);
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2), base = 16;
    long v = 0;
    bool negative = !s.empty() && s[0] == '-';
    if (negative) s.remove_prefix(1);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return negative ? -v : v;
}

// Reads "a | b | NOT c" from tokens[i...] up to the next keyword; starts from the given bits.
bool styleExpression(const std::vector<std::string>& tokens, std::size_t& i, DWORD& bits, std::string& error) {
    // After a term, the first token that is not '|' ends the expression and is left at i, so STYLE
    // WS_BORDER EXSTYLE 1 stops before EXSTYLE. NOT clears bits from the starting value: from
    // WS_CHILD | WS_VISIBLE, NOT WS_VISIBLE leaves WS_CHILD.
    bool expectTerm = true;
    while (i < tokens.size()) {
        const std::string& t = tokens[i];
        if (!expectTerm) {
            if (t != "|") break;
            expectTerm = true;
            ++i;
            continue;
        }
        bool clear = false;
        if (t == "NOT") {
            clear = true;
            if (++i >= tokens.size()) { error = "style name expected after NOT"; return false; }
        }
        const std::string& term = tokens[i];
        // A term is looked up as a style name first, then read as a number; a token that is
        // neither is an error.
        std::optional<DWORD> v = styleValue(term);
        if (!v) {
            if (auto n = number(term)) v = DWORD(*n);
        }
        if (!v) { error = "unknown style " + term; return false; }
        bits = clear ? (bits & ~*v) : (bits | *v);
        expectTerm = false;
        ++i;
    }
    // An empty expression or one ending in '|' fails here.
    if (expectTerm) { error = "style expected"; return false; }
    return true;
}

// Reads consecutive tokens starting at from into each target in order and fails on the first
// missing or non-numeric one; each value is narrowed from long to int.
bool numbers(const std::vector<std::string>& tokens, std::size_t from, std::initializer_list<int*> out, std::string& error) {
    std::size_t i = from;
    for (int* p : out) {
        std::optional<long> v;
        if (i < tokens.size()) v = number(tokens[i]);
        if (!v) { error = "number expected"; return false; }
        *p = int(*v);
        ++i;
    }
    return true;
}

bool parseControl(const std::vector<std::string>& tk, DialogItem& item, std::string& error) {
    // CONTROL "text" id CLASS x y cx cy [STYLE expr] [EXSTYLE expr]
    if (tk.size() < 8 || !isText(tk[1])) { error = "CONTROL \"text\" id class x y cx cy expected"; return false; }
    // substr(1) drops the text mark; the class may be quoted or a bare word.
    item.text = tk[1].substr(1);
    item.className = isText(tk[3]) ? tk[3].substr(1) : tk[3];
    if (!numbers(tk, 2, {&item.id}, error) || !numbers(tk, 4, {&item.x, &item.y, &item.cx, &item.cy}, error)) return false;
    // Controls start as visible children; STYLE adds to these bits and NOT can remove them.
    item.style = WS_CHILD | WS_VISIBLE;
    // Example: CONTROL "OK" 1 BUTTON 10 20 50 14 STYLE BS_DEFPUSHBUTTON | WS_TABSTOP gives id 1 at
    // (10, 20), 50 by 14, and the loop then reads the STYLE clause.
    for (std::size_t i = 8; i < tk.size();) {
        if (tk[i] == "STYLE") { if (!styleExpression(tk, ++i, item.style, error)) return false; }
        else if (tk[i] == "EXSTYLE") { if (!styleExpression(tk, ++i, item.exStyle, error)) return false; }
        else { error = "STYLE or EXSTYLE expected, found " + tk[i]; return false; }
    }
    return true;
}

// Little-endian writer of the in-memory layout.
struct Writer {
    // Bytes are appended in order, each value low byte first.
    std::vector<BYTE> bytes;
    void word(WORD v) { bytes.push_back(BYTE(v & 0xFF)); bytes.push_back(BYTE(v >> 8)); }
    void dword(DWORD v) { word(WORD(v & 0xFFFF)); word(WORD(v >> 16)); }
    void text(const std::string& cp1252) {
        // Text is converted from CP1252 and stored as 16-bit code units ended by a zero unit.
        for (QChar c : fromCp1252(cp1252)) word(c.unicode());
        word(0);
    }
    // Pads with zeros to the next multiple of four bytes, so each item starts on a four-byte
    // boundary.
    void align() { while (bytes.size() % 4) bytes.push_back(0); }
};

struct Reader {
    std::span<const BYTE> bytes;
    std::size_t at = 0;
    // Cleared for good by any read past the end; such reads answer 0, which also ends the text
    // loop.
    bool ok = true;
    WORD word() {
        if (at + 2 > bytes.size()) { ok = false; return 0; }
        const WORD v = WORD(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return v;
    }
    // The low word is read in its own statement so the order of the two reads is fixed.
    DWORD dword() { const DWORD lo = word(); return lo | (DWORD(word()) << 16); }
    std::string text() {
        QString s;
        for (WORD c = word(); ok && c; c = word()) s.append(QChar(c));
        return toCp1252(s);
    }
    // Rounds at up to a multiple of four: 13 becomes 16 and 16 stays 16.
    void align() { at = (at + 3) & ~std::size_t(3); }
};

// Class names of the standard controls when a template names them by number.
std::string classOfOrdinal(WORD ordinal) {
    // Any other ordinal gives an empty class name.
    switch (ordinal) {
    case 0x80: return "BUTTON";
    case 0x81: return "EDIT";
    case 0x82: return "STATIC";
    case 0x83: return "LISTBOX";
    case 0x84: return "SCROLLBAR";
    case 0x85: return "COMBOBOX";
    default: return {};
    }
}

}  // namespace

// nullopt for any name missing from styleNames; the lookup is case-sensitive.
std::optional<DWORD> styleValue(std::string_view name) {
    auto it = styleNames().find(name);
    if (it == styleNames().end()) return std::nullopt;
    return it->second;
}

// Parses line by line; any error stops the whole parse and returns nullopt, with "line N: " and
// the reason put in *error when error is given.
std::optional<std::vector<DialogTemplate>> parseDialogTemplates(std::string_view text, std::string* error) {
    std::vector<DialogTemplate> out;
    DialogTemplate* current = nullptr;
    std::string why;
    int lineNo = 0;
    auto fail = [&](const std::string& what) -> std::optional<std::vector<DialogTemplate>> {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    while (!text.empty()) {
        ++lineNo;
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // The last line need not end in a newline.
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        std::vector<std::string> tk;
        if (!tokenize(line, tk, why)) return fail(why);
        // Blank lines and lines holding only a comment are skipped.
        if (tk.empty()) continue;
        const std::string& key = tk[0];
        if (!current) {
            // Outside a template only DIALOG name x y cx cy, exactly six tokens, is accepted.
            if (key != "DIALOG" || tk.size() != 6) return fail("DIALOG name x y cx cy expected");
            DialogTemplate t;
            t.name = tk[1];
            // The default dialog style, kept unless a STYLE line replaces it.
            t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
            if (!numbers(tk, 2, {&t.x, &t.y, &t.cx, &t.cy}, why)) return fail(why);
            out.push_back(t);
            // out grows only while no template is open, so current, which points at out.back(),
            // stays valid until END.
            current = &out.back();
        } else if (key == "END") {
            current = nullptr;
        } else if (key == "CAPTION") {
            if (tk.size() != 2 || !isText(tk[1])) return fail("CAPTION \"text\" expected");
            current->caption = tk[1].substr(1);
        } else if (key == "STYLE" || key == "EXSTYLE") {
            std::size_t i = 1;
            DWORD bits = 0;
            // Unlike in CONTROL, a dialog-level STYLE or EXSTYLE starts from 0 and replaces the
            // whole value; tokens left after the expression are an error.
            if (!styleExpression(tk, i, bits, why) || i != tk.size()) return fail(why.empty() ? "bad style" : why);
            (key == "STYLE" ? current->style : current->exStyle) = bits;
        } else if (key == "FONT") {
            // FONT takes the point size first, then the quoted face name.
            if (tk.size() != 3 || !isText(tk[2]) || !numbers(tk, 1, {&current->pointSize}, why))
                return fail("FONT size \"face\" expected");
            current->faceName = tk[2].substr(1);
        } else if (key == "CONTROL") {
            DialogItem item;
            if (!parseControl(tk, item, why)) return fail(why);
            current->items.push_back(item);
        } else {
            return fail("unknown statement " + key);
        }
    }
    // A text that ends inside a template fails even when every line in it was valid.
    if (current) return fail("END missing for " + current->name);
    return out;
}

// Writes the header, the caption, the optional font and then each item, all little-endian, in the
// layout decodeDialogTemplate reads back.
std::vector<BYTE> encodeDialogTemplate(const DialogTemplate& t) {
    Writer w;
    // A face name turns DS_SETFONT on, so the font fields are written and decodeDialogTemplate
    // will read them.
    const bool font = (t.style & DS_SETFONT) || !t.faceName.empty();
    w.dword(font ? t.style | DS_SETFONT : t.style);
    w.dword(t.exStyle);
    // The count and the coordinates take 16 bits each.
    w.word(WORD(t.items.size()));
    for (int v : {t.x, t.y, t.cx, t.cy}) w.word(WORD(v));
    w.word(0);  // no menu
    w.word(0);  // the standard dialog class
    w.text(t.caption);
    if (font) {
        w.word(WORD(t.pointSize));
        w.text(t.faceName);
    }
    w.align();
    for (const DialogItem& item : t.items) {
        w.dword(item.style);
        w.dword(item.exStyle);
        for (int v : {item.x, item.y, item.cx, item.cy}) w.word(WORD(v));
        w.word(WORD(item.id));
        // The class is always written as a name, never as an ordinal.
        w.text(item.className);
        w.text(item.text);
        w.word(0);  // no creation data
        w.align();
    }
    return w.bytes;
}

// Returns nullopt when the data runs short or the header names a menu or a class; coordinates are
// read back as signed 16-bit values.
std::optional<DialogTemplate> decodeDialogTemplate(std::span<const BYTE> bytes) {
    Reader r{bytes};
    DialogTemplate t;
    t.style = r.dword();
    t.exStyle = r.dword();
    const WORD count = r.word();
    t.x = short(r.word()), t.y = short(r.word()), t.cx = short(r.word()), t.cy = short(r.word());
    if (r.word() != 0 || r.word() != 0) return std::nullopt;  // menus and private classes are not ours
    t.caption = r.text();
    // The font fields are present only when DS_SETFONT is set.
    if (t.style & DS_SETFONT) {
        t.pointSize = r.word();
        t.faceName = r.text();
    }
    // Each item starts at the next four-byte boundary; the loop stops early once a read has run
    // past the end.
    for (WORD n = 0; n < count && r.ok; ++n) {
        r.align();
        DialogItem item;
        item.style = r.dword();
        item.exStyle = r.dword();
        item.x = short(r.word()), item.y = short(r.word()), item.cx = short(r.word()), item.cy = short(r.word());
        item.id = r.word();
        // A class stored as 0xFFFF followed by an ordinal is mapped to its standard name;
        // otherwise the class is a zero-terminated string.
        if (r.at + 2 <= bytes.size() && bytes[r.at] == 0xFF && bytes[r.at + 1] == 0xFF) {
            r.word();
            item.className = classOfOrdinal(r.word());
        } else {
            item.className = r.text();
        }
        item.text = r.text();
        // The creation data is skipped by its byte count without being read.
        const WORD extra = r.word();
        r.at += extra;
        t.items.push_back(item);
    }
    // Skipping creation data can move at past the end without clearing ok, which is why both are
    // checked.
    if (!r.ok || r.at > bytes.size()) return std::nullopt;
    return t;
}

}  // namespace platform
