// Template texts and the in-memory template layout.
#include <gtest/gtest.h>

#include "platform/gui/dialog_template.h"
#include "platform/gui/win_constants.h"

namespace platform {
namespace {

// The text tries every lexical rule at once: whole-line and trailing "#" comments, a doubled quote
// and backslash escapes in CAPTION, a quoted class name, a hexadecimal style number, and "NOT"
// clearing a default bit.
TEST(DialogTemplate, ATextTemplateReadsHeaderFontAndControlsWithTheirStyles) {
    const char* text = R"(
# comment line
DIALOG PROVA 1 2 150 60   # trailing comment
  CAPTION "Città ""vecchia"" C:\\RUDO\tA\r\nB"
  STYLE WS_POPUP | WS_CAPTION | 0x80
  FONT 9 "Segoe UI"
  CONTROL "&Nome" 101 STATIC 5 6 40 10
  CONTROL "" 102 "EDIT" 50 6 90 12 STYLE ES_AUTOHSCROLL | WS_TABSTOP EXSTYLE WS_EX_CLIENTEDGE
  CONTROL "Nascosto" 103 BUTTON 5 40 40 14 STYLE NOT WS_VISIBLE | BS_AUTOCHECKBOX
END
)";
    std::string error;
    auto parsed = parseDialogTemplates(text, &error);
    ASSERT_TRUE(parsed) << error;
    ASSERT_EQ(parsed->size(), 1u);
    const DialogTemplate& t = (*parsed)[0];
    EXPECT_EQ(t.name, "PROVA");
    // In the raw text "\\" is two characters that the parser folds into one backslash, and "\t",
    // "\r\n" become control characters; this C++ literal spells the same result with ordinary
    // escapes.
    EXPECT_EQ(t.caption, "Città \"vecchia\" C:\\RUDO\tA\r\nB");
    // The number 0x80 is ORed in with the named constants, so names and numbers may share one "|"
    // expression.
    EXPECT_EQ(t.style, WS_POPUP | WS_CAPTION | 0x80);
    EXPECT_EQ((std::vector<int>{t.x, t.y, t.cx, t.cy}), (std::vector<int>{1, 2, 150, 60}));
    EXPECT_EQ(t.pointSize, 9);
    EXPECT_EQ(t.faceName, "Segoe UI");
    ASSERT_EQ(t.items.size(), 3u);
    EXPECT_EQ(t.items[0].className, "STATIC");
    EXPECT_EQ(t.items[0].text, "&Nome");
    // A control with no STYLE clause still gets the default WS_CHILD | WS_VISIBLE.
    EXPECT_EQ(t.items[0].style, WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(t.items[1].className, "EDIT");
    // The quoted class name loses its quotes, the STYLE bits add to the defaults rather than
    // replacing them, and EXSTYLE after the style list starts the extended style.
    EXPECT_EQ(t.items[1].style, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | WS_TABSTOP);
    EXPECT_EQ(t.items[1].exStyle, WS_EX_CLIENTEDGE);
    // "NOT WS_VISIBLE" removes the default visible bit while BS_AUTOCHECKBOX is still added, so
    // the item is a hidden child.
    EXPECT_EQ(t.items[2].style, WS_CHILD | BS_AUTOCHECKBOX);
    EXPECT_EQ((std::vector<int>{t.items[2].id, t.items[2].x, t.items[2].y, t.items[2].cx, t.items[2].cy}),
              (std::vector<int>{103, 5, 40, 40, 14}));
}

TEST(DialogTemplate, AMalformedTemplateIsRefusedWithItsLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each case breaks one rule; a missing END is reported on the DIALOG line that opened the
    // block, and a quote still open at the line break counts as unterminated.
    const Case cases[] = {
        {"DIALOG A 0 0 10\nEND\n", "line 1: DIALOG name x y cx cy expected"},
        {"DIALOG A 0 0 10 10\n  CONTROL \"x\" 1 EDIT 0 0 10\nEND\n", "line 2: CONTROL \"text\" id class x y cx cy expected"},
        {"DIALOG A 0 0 10 10\n  STYLE WS_NOSUCH\nEND\n", "line 2: unknown style WS_NOSUCH"},
        {"DIALOG A 0 0 10 10\n  CAPTION \"open\nEND\n", "line 2: unterminated text"},
        {"DIALOG A 0 0 10 10\n  CONTROL \"x\" 1 EDIT 0 0 10 10 STYLE\nEND\n", "line 2: style expected"},
        {"DIALOG A 0 0 10 10\n  WIDTH 3\nEND\n", "line 2: unknown statement WIDTH"},
        {"DIALOG A 0 0 10 10\n", "line 1: END missing for A"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The parser must both refuse and set error to exactly this message, so rewording a
        // message breaks these cases.
        EXPECT_FALSE(parseDialogTemplates(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(DialogTemplate, TheInMemoryHeaderIs22BytesPlusTheCaptionRoundedToFour) {
    for (const std::string caption : {"", "A", "Ab", "Articoli", "Modifica intervento"}) {
        DialogTemplate t;
        t.caption = caption;
        // The fixed header is 22 bytes (style 4, extended style 4, count 2, x, y, cx, cy 8, menu
        // and class words 4), then the UTF-16 caption with its terminator, padded to 4: "A" gives
        // 22 + 4 = 26, rounded to 28; "" gives 24.
        const std::size_t expected = (22 + 2 * (caption.size() + 1) + 3) / 4 * 4;
        EXPECT_EQ(encodeDialogTemplate(t).size(), expected) << caption;
    }
}

TEST(DialogTemplate, TheInMemoryLayoutPutsFieldsAtTheirOffsetsAndReadsBack) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
    t.caption = "Sì";
    t.x = 3, t.y = 4, t.cx = 200, t.cy = 100;
    t.pointSize = 9;
    t.faceName = "Segoe UI";
    t.items.push_back(DialogItem{"EDIT", "Perché", 102, WS_CHILD | WS_VISIBLE, 0, 10, 20, 80, 12});
    t.items.push_back(DialogItem{"BUTTON", "OK", 1, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 10, 40, 50, 14});
    const std::vector<BYTE> b = encodeDialogTemplate(t);
    // Reads the little-endian 16-bit word at a byte offset.
    auto word = [&](std::size_t at) { return int(b[at] | (b[at + 1] << 8)); };
    // Offsets follow the header: style 0, extended style 4, item count 8, x 10, y 12, cx 14, cy
    // 16, menu 18, class 20, title from 22.
    EXPECT_EQ(word(8), 2);    // items
    EXPECT_EQ(word(14), 200);  // cx
    EXPECT_EQ(word(22), 'S');
    // "ì" is the single UTF-16 unit 0xEC, so the two-character caption plus terminator fills bytes
    // 22..27 and the point size lands at 28.
    EXPECT_EQ(word(24), 0xEC);  // "ì" as UTF-16
    EXPECT_EQ(word(28), 9);     // point size after the title
    // The face "Segoe UI" is 8 characters plus a terminator, 9 units from byte 30; 30 + 18 = 48 is
    // already a multiple of four, so the first item starts at 48.
    const std::size_t firstItem = (30 + 2 * 9 + 3) / 4 * 4;
    // Within an item: style 0, extended style 4, x 8, y 10, cx 12, cy 14, identifier 16, then the
    // class name text from 18.
    EXPECT_EQ(word(firstItem + 16), 102);  // identifier
    EXPECT_EQ(word(firstItem + 18), 'E');
    // Decoding the encoded bytes must give back non-ASCII texts, the face name and each item's
    // fields.
    auto back = decodeDialogTemplate(b);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->caption, "Sì");
    EXPECT_EQ(back->faceName, "Segoe UI");
    ASSERT_EQ(back->items.size(), 2u);
    EXPECT_EQ(back->items[0].text, "Perché");
    EXPECT_EQ(back->items[1].className, "BUTTON");
    EXPECT_EQ(back->items[1].style, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON);
    EXPECT_EQ(back->items[1].y, 40);
}

TEST(DialogTemplate, ATruncatedInMemoryTemplateIsRefused) {
    DialogTemplate t;
    t.caption = "Prova";
    t.items.push_back(DialogItem{"STATIC", "Testo", 5, WS_CHILD, 0, 1, 2, 3, 4});
    const std::vector<BYTE> whole = encodeDialogTemplate(t);
    // Cuts inside the fixed header (3 and 20 bytes) and inside the last item (6 bytes short) must
    // each be refused.
    for (std::size_t cut : {std::size_t(3), std::size_t(20), whole.size() - 6}) {
        std::vector<BYTE> part(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
        EXPECT_FALSE(decodeDialogTemplate(part)) << cut;
    }
}

// Every compiled template must parse and hold at least one control; GALLERY must be among them.
TEST(DialogTemplate, EveryTemplateCompiledIntoTheProgramReads) {
    const std::vector<std::string> names = dialogResourceNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "GALLERY"), names.end());
    for (const std::string& name : names) {
        const DialogTemplate* t = findDialogResource(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_FALSE(t->items.empty()) << name;
    }
    // Lookup ignores case, and both spellings must answer the same pointer, the one stored
    // template.
    EXPECT_EQ(findDialogResource("gallery"), findDialogResource("GALLERY"));
}

}  // namespace
}  // namespace platform
