// TMsgBox: the modeless wait box that long operations keep on screen, with an optional progress
// bar (normal style) or a page counter (print style). While it stands, the window that was active
// when it opened is disabled. POPMSG makes and ends the one box the program shows at a time.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gui/handles.h"
#include "ui/dialog.h"
#include "ui/font.h"

namespace lib {

class TMsgBox {
public:
    std::unique_ptr<ui::TDialog> oDlg;
    ui::TControl* oPrg = nullptr;   // the progress bar, or null
    platform::HWND hWnd = nullptr;  // the window active when the box opened
    int nPag = 0;                   // pages announced in the print style

    TMsgBox() = default;
    ~TMsgBox();
    TMsgBox(const TMsgBox&) = delete;
    TMsgBox& operator=(const TMsgBox&) = delete;

    // Builds and shows the box and disables the active window. A progress bar is added when a
    // minimum is given (range minimum to maximum).
    void New(const std::optional<std::string>& cMsg, std::string_view cTitle = "Attendere",
             std::optional<int> nMin = std::nullopt, std::optional<int> nMax = std::nullopt, bool lPrint = false);
    // Enables the remembered window again, closes the box; the wait-box text becomes nothing.
    void End();
    // Shows a new text; in the normal style the box is widened or narrowed to it when forced or
    // when its width differs from the previous text's.
    void SetMsg(std::string_view cMsg, bool lForce = false);
    void SetPos(int nPos);
    // One more page announced: the counter shows its number (1 for the first).
    void NextPage();
    // The width in pixels of the message's widest line (lines split at line breaks, at most 1024
    // characters each, trailing blanks ignored) in the font.
    static int MaxWidth(std::string_view cMsg, const std::shared_ptr<ui::TFont>& oFont);

private:
    void Place(int nTextWidth);
    // The text control's text: the message, and in the print style the page counter below it.
    std::string Shown(std::string_view cMsg) const;
    std::shared_ptr<ui::TFont> oFont_;
    ui::TControl* oText_ = nullptr;
    ui::TControl* oIcon_ = nullptr;
    int nLines_ = 1;
    bool lPrint_ = false;
};

// The text of the wait box now shown; nothing when none is.
std::optional<std::string> waitBoxText();

}  // namespace lib
