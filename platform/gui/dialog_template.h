// Dialog templates: the description of a dialog box and its controls in dialog units, read from
// the program's template texts (resources/*.dlg) or from an in-memory template built by code.
//
// Template text, one statement per line, "#" starts a comment, texts in double quotes ("" is a
// quote inside one; \r, \n, \t and \\ are a carriage return, line feed, tab and backslash):
//
//   DIALOG MSGGET 0 0 255 70              name, x, y, width, height in dialog units
//     CAPTION "Inserimento"
//     STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
//     EXSTYLE 0
//     FONT 9 "Segoe UI"                   point size and face
//     CONTROL "" 101 STATIC 5 5 245 10 STYLE SS_LEFT
//     CONTROL "&Conferma" 201 BUTTON 80 50 50 14 STYLE BS_DEFPUSHBUTTON | WS_TABSTOP
//   END
//
// Every control is a visible child (WS_CHILD | WS_VISIBLE) plus its STYLE; "NOT name" clears a
// bit, so "STYLE NOT WS_VISIBLE" makes a hidden one. Styles are names of the style constants or
// numbers (decimal or 0x hexadecimal) joined by "|".
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/handles.h"

namespace platform {

struct DialogItem {
    std::string className;
    std::string text;
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct DialogTemplate {
    std::string name;
    std::string caption;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    // The template's font. A template that names none (size 0, no face) is laid out in the
    // system font, whose measures GetDialogBaseUnits answers.
    int pointSize = 0;
    std::string faceName;
    std::vector<DialogItem> items;
};

// Reads every DIALOG ... END block of a template text. On a malformed text answers nothing and
// says why (with the line number) in error.
std::optional<std::vector<DialogTemplate>> parseDialogTemplates(std::string_view text, std::string* error);

// The in-memory layout dialog boxes are created from: a header (style, extended style, item
// count, x, y, cx, cy, menu 0, class 0, title; with DS_SETFONT the point size and face follow,
// and a template with a font is written with DS_SETFONT)
// and one item per control (style, extended style, x, y, cx, cy, identifier, class name, title,
// creation data size 0), little-endian, texts UTF-16, each part padded to 4 bytes.
std::vector<BYTE> encodeDialogTemplate(const DialogTemplate& t);
std::optional<DialogTemplate> decodeDialogTemplate(std::span<const BYTE> bytes);

// The templates compiled into the program, by name (compared without case); null when absent.
const DialogTemplate* findDialogResource(std::string_view name);
std::vector<std::string> dialogResourceNames();

// The value of a style name ("WS_TABSTOP", "ES_AUTOHSCROLL" ...); nothing for an unknown name.
std::optional<DWORD> styleValue(std::string_view name);

}  // namespace platform
