// TBar: the button bar docked at an edge of a window (the top, in this program), holding bitmap
// buttons (TBtnBmp::NewBar) laid out in a row, or a column for a side bar, with a gap between
// groups. The bar paints its background and the separators between groups; each button paints
// itself on the bar's colour, a lighter blue while the mouse is over it.
//
// The window owns its bar and keeps it as oBar and as the object docked at the bar's edge, so
// that its resize keeps a top bar across the full width; the window core looks at the bar's
// buttons for Alt+letter and unhighlights them on system commands.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

class TBtnBmp;
class TCursor;

// The bar's background colour, and the colour behind a button under the mouse.
inline constexpr COLORREF kBarColor = platform::RGB(244, 244, 245);
inline constexpr COLORREF kBarHoverColor = platform::RGB(145, 201, 247);

class TBar : public TControl {
public:
    std::string ClassName() const override { return "TBAR"; }

    enum Mode { kTop = 1, kLeft = 2, kRight = 3, kBottom = 4 };

    int nGroups = 0;  // groups opened so far
    int nMode = kTop;
    int nBtnWidth = 28, nBtnHeight = 28;
    int nGroupSep = 8;  // pixels between groups
    bool lBorder = true;

    // A bar docked at the window's edge named by cMode ("TOP", "LEFT", "RIGHT", "BOTTOM"); the
    // bar's height is the button height unless given.
    static TBar* New(TWindow& oWnd, int nBtnWidthArg = 28, int nBtnHeightArg = 28, const std::string& cMode = "TOP",
                     std::shared_ptr<TCursor> oCursorArg = nullptr, bool lBorderArg = true,
                     std::optional<int> nBarHeight = std::nullopt);
    // A bar at a given rectangle, not docked to the window's edges.
    static TBar* NewAt(int nTopArg, int nLeftArg, int nWidthArg, TWindow& oWnd, int nHeightArg = 28,
                       int nBtnWidthArg = 28, int nBtnHeightArg = 28, const std::string& cMode = "TOP",
                       std::shared_ptr<TCursor> oCursorArg = nullptr, bool lBorderArg = true);

    // The buttons, in bar order.
    std::vector<TControl*> Controls() const { return aControls; }
    // Takes a button: appended, or inserted at the 1-based position.
    void Add(TBtnBmp* oBtn, std::optional<int> nPos = std::nullopt);
    // The background colours of the bar: the normal one and the one under the mouse.
    void SetGradients(const GradientDesc& aNormal, const GradientDesc& aOver);
    // Where the next button goes (a group start counts its group here); inserting at a position
    // moves the buttons from there on to make room.
    int GetBtnTop(bool lGroup, std::optional<int> nPos = std::nullopt);
    int GetBtnLeft(bool lGroup, std::optional<int> nPos = std::nullopt);
    Reply Display() override { return PaintCycle(); }
    Reply Paint() override;
    Reply EraseBkGnd(HDC) override { return 1; }
    // The separator before a button that starts a group.
    void CloseGroup(HDC hDCArg, const TBtnBmp& oBtn);

private:
    bool IsRow() const { return nMode == kTop || nMode == kBottom; }
    void Build(TWindow& oWnd, std::shared_ptr<TCursor> oCursorArg);
};

}  // namespace ui
