// TCursor: loading and releasing mouse cursors.
#include "ui/cursor.h"

#include <array>
#include <string_view>

#include "platform/gui/gdi.h"
#include "ui/resource_names.h"

namespace ui {

using namespace platform;

namespace {

// SystemCursor pairs a predefined name with the system cursor id that LoadCursorA is given for it;
// the name is compared against the upper-cased cPredef.
struct SystemCursor {
    std::string_view name;
    int id;
};
// There are eleven names in this table. "HAND" is not among them: the constructor checks it on its
// own after the loop and loads it through CURSORHAND.
constexpr std::array<SystemCursor, 11> kSystemCursors{{{"ARROW", IDC_ARROW},
                                                       {"IBEAM", IDC_IBEAM},
                                                       {"WAIT", IDC_WAIT},
                                                       {"CROSS", IDC_CROSS},
                                                       {"UPARROW", IDC_UPARROW},
                                                       {"SIZE", IDC_SIZEALL},
                                                       {"ICON", IDC_ICON},
                                                       {"SIZENWSE", IDC_SIZENWSE},
                                                       {"SIZENESW", IDC_SIZENESW},
                                                       {"SIZEWE", IDC_SIZEWE},
                                                       {"SIZENS", IDC_SIZENS}}};

}  // namespace

HCURSOR CURSORHAND() { return LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_HAND)); }

TCursor::TCursor(const std::string& cName, const std::string& cPredef)
{
    // Upper-casing once here lets "ibeam" or "Wait" match the upper-case names in the table. An
    // empty cPredef matches no entry, so control falls through to cName.
    const std::string predefined = upperAscii(cPredef);
    for (const SystemCursor& c : kSystemCursors)
        if (predefined == c.name) {
            hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(c.id));
            // lPredef marks the handle as shared, so End will never destroy it.
            lPredef = true;
            return;
        }
    if (predefined == "HAND") {
        hCursor = CURSORHAND();
        lPredef = true;
        return;
    }
    // A .cur or .ico name is read from disk only when that file exists. Otherwise any non-empty
    // name is looked up as a resource. An empty name leaves hCursor null.
    if ((hasExtension(cName, "CUR") || hasExtension(cName, "ICO")) && fileExists(cName))
        hCursor = LoadCursorFromFileA(cName.c_str());
    else if (!cName.empty())
        hCursor = LoadCursorA(nullptr, cName.c_str());
}

TCursor::~TCursor() { End(); }

void TCursor::End()
{
    // Only a cursor this object loaded is destroyed and its handle cleared. The destructor's End
    // after an explicit End therefore destroys nothing a second time.
    if (hCursor && !lPredef) DestroyCursor(hCursor);
    if (!lPredef) hCursor = nullptr;
}

}  // namespace ui
