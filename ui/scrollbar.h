// TScrollBar: a scroll bar as an object, either a window's own bar (lIsChild: it has no window of
// its own and addresses its owner's vertical or horizontal bar) or a scroll-bar control. The
// position lives in the platform bar; the object moves it and runs the action attached to each
// request (line, page, top, bottom, thumb released, thumb dragged).
//
// The window core turns the scroll messages of a window's own bars into GoUp, GoDown, PageUp,
// PageDown, ThumbPos and ThumbTrack on its oVScroll / oHScroll objects, and those of a scroll-bar
// control into private messages the control's HandleEvent turns into the same calls.
#pragma once

#include <optional>
#include <source_location>
#include <string>

#include "ui/control.h"

namespace ui {

// A scroll action with the thumb's position.
using ThumbAction = Action<Reply(int nPos)>;

// What WinNew, New and ReDefine share, with their defaults.
struct ScrollBarArgs {
    // Range; not given: 1..2 for a window's bar, 0..0 for a control.
    std::optional<int> nMin, nMax;
    int nPgStep = 1;
    bool lVertical = true;
    ScrollAction bGoUp, bGoDown, bPageUp, bPageDown;
    ThumbAction bPos, bTrack;
    std::optional<COLORREF> nClrText, nClrPane;
    Condition bWhen, bValid;
    std::string cMsg;
};

class TScrollBar : public TControl {
public:
    std::string ClassName() const override { return "TSCROLLBAR"; }

    bool lVertical = true;
    bool lReDraw = true;
    bool lIsChild = false;
    int nMin = 0, nMax = 0;
    int nPgStep = 1;
    ScrollAction bGoUp, bGoDown, bGoTop, bGoBottom, bPageUp, bPageDown;
    ThumbAction bPos, bTrack;

    // The window's own vertical or horizontal bar, at the minimum of its range. The window owns
    // the object and ends it with itself.
    static TScrollBar* WinNew(TWindow& oWnd, ScrollBarArgs args = {});
    // A scroll-bar control made in code; width and height 0: 16 x 100 vertical, 100 x 17
    // horizontal.
    static TScrollBar* New(TWindow& oContainer, int nTopArg, int nLeftArg, ScrollBarArgs args = {}, int nWidthArg = 0,
                           int nHeightArg = 0);
    // A scroll-bar control bound to the item nId of the dialog's template.
    static TScrollBar* ReDefine(int nIdArg, TWindow& oDlg, ScrollBarArgs args = {},
                                std::source_location where = std::source_location::current());

    void Initiate(HWND hDlg) override;
    void Default() override;
    Reply HandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam) override;
    Reply EraseBkGnd(HDC) override { return 1; }

    int GetPos() const;
    void SetPos(int nPos);
    void SetRange(int nMinArg, int nMaxArg);
    // The page the thumb's size shows.
    void SetPage(int nPage, bool lRedraw = true);

    void GoUp();
    void GoDown();
    void GoTop();
    void GoBottom();
    void PageUp();
    void PageDown();
    void ThumbPos(int nPos);
    void ThumbTrack(int nPos);

private:
    void Apply(ScrollBarArgs& args);
    // The window whose bar this is, and which of its bars.
    HWND BarWindow() const;
    int BarKind() const;
};

}  // namespace ui
