// TMsgBar: the status bar at the bottom of a window. At its left it shows the message of the
// control or menu item under the mouse (or its default message); at its right end, panels
// (TMsgItem) for the Num Lock and Caps Lock states, the date and the time. A 200 ms timer redraws
// the panels that follow the clock or the keyboard; they are drawn straight onto the bar through
// its device context, without repainting the whole bar.
//
// The window owns its message bar (oMsgBar) and moves it along its bottom edge on every resize
// (Adjust). The last message bar made is the default one (GETMSGBARDEFAULT).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

class TFont;
class TMsgBar;
class TTimer;

// A panel of the message bar. Panels are laid out from the bar's right edge: the last one added
// sits at the far right.
class TMsgItem {
public:
    TMsgBar* oMsgBar = nullptr;
    std::function<std::string(TMsgItem& self)> bMsg;  // the text, asked at every repaint
    std::string cMsg;
    int nSize = 0;  // width in pixels
    std::shared_ptr<TFont> oFont;
    COLORREF nClrText = 0;
    COLORREF nClrDisabled = 0;
    platform::HBITMAP hBitmap1 = nullptr, hBitmap2 = nullptr;  // active and inactive pictures, owned
    std::function<void(int nRow, int nCol)> bAction;
    std::string cToolTip;
    bool lTimer = false;  // redrawn by the bar's timer
    bool lActive = true;

    ~TMsgItem();
    // A panel added to the bar; no width: the text's width + 12. The font and text colour default
    // to the bar's.
    static TMsgItem* New(TMsgBar& oBar, std::string cMsgArg = {}, int nSizeArg = 0,
                         std::shared_ptr<TFont> oFontArg = nullptr, std::optional<COLORREF> nClrTextArg = std::nullopt,
                         const std::string& cBmpActive = {}, const std::string& cBmpInactive = {},
                         std::function<void(int nRow, int nCol)> bActionArg = {}, std::string cToolTipArg = {});
    // Deletes the pictures.
    void End();
    void Click(int nRow, int nCol)
    {
        if (bAction) bAction(nRow, nCol);
    }
    // Redraws the panel on the bar at once, outside any paint cycle.
    void Refresh();
    // Draws the panel: its background, the inset line at its left edge, its text or picture.
    void Paint(HDC hDC);
    bool IsOver(int nCol) const;
    // The panel's left edge in the bar.
    int nLeft() const;
    // The text shown now (the callable's, which may also set lActive).
    std::string Text();
};

class TMsgBar : public TControl {
public:
    std::string ClassName() const override { return "TMSGBAR"; }

    bool lLeft = false;
    bool lBorder = true;
    // The bar's height: twice the font's. (The description's nHeight; TWindow::nHeight() is the
    // window's measured height.)
    int nBarHeight = 0;
    std::string cMsgDef;  // shown when the message is empty
    std::vector<std::unique_ptr<TMsgItem>> aItems;
    std::unique_ptr<TTimer> oTimer;

    ~TMsgBar() override;
    // A bar along the bottom of the window, attached as its oMsgBar, with the keyboard, date and
    // clock panels asked for. The font defaults to the system face at 12 pixels, the text colour
    // to the window-text colour.
    static TMsgBar* New(TWindow& oWnd, std::string cMsgDefArg = {}, bool lClock = false, bool lDate = false,
                        bool lKbd = false, std::shared_ptr<TFont> oFontArg = nullptr,
                        std::optional<COLORREF> nClrTextArg = std::nullopt);

    void ClockOn();
    void DateOn();
    void KeybOn();
    // Moves the bar along the bottom of the window's client area as it is now.
    void Adjust();
    // Shows the message (the default one when empty).
    void SetMsg(const std::string& cText);
    Reply Display() override { return PaintCycle(); }
    Reply Paint() override;
    Reply EraseBkGnd(HDC) override { return 1; }
    TMsgItem* AddItem(std::unique_ptr<TMsgItem> oItem);
    // Starts the 200 ms timer that redraws the panels, once.
    void CheckTimer();
    void TimerEval();
    Reply Destroy() override;
    Reply MouseMove(int nRow, int nCol, WPARAM nKeyFlags) override;
    Reply LButtonDown(int nRow, int nCol, WPARAM nKeyFlags, bool lTouch = false) override;

private:
    // A panel that follows the timer, as wide as its widest text + 12.
    TMsgItem* AddTimed(const std::string& cWidest, std::function<std::string(TMsgItem&)> bText);
    TMsgItem* ItemAt(int nCol) const;
};

// The last message bar made, or null.
TMsgBar* GETMSGBARDEFAULT();

}  // namespace ui
