// TBtnBmp: a button the framework paints itself, showing a bitmap and an optional caption: the
// big buttons of a window's bar (TBar) and the small picker buttons beside a form's fields.
//
// In a bar the button is drawn on the bar's colour, which changes while the mouse is over it; a
// button with a pop-up menu has an arrow part at its right that opens the menu below the button.
// In a dialog it is drawn on its brush with a raised border, its pressed bitmap while pressed.
// A disabled button shows its bitmap in grey. Buttons act when the mouse button is released over
// them, and a click leaves the focus where it was: the field being edited keeps it, so a picker
// button first stores that field's text itself.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <variant>

#include "ui/control.h"
#include "ui/menu.h"

namespace ui {

class TBtnBmp;
class TBar;
class TFont;

using BtnAction = std::function<void(TBtnBmp& self)>;
// The menu of the arrow part: none, a menu kept by the button, or a callable that makes the menu
// each time it opens.
using BtnPopup =
    std::variant<std::monostate, std::shared_ptr<TMenu>, std::function<std::unique_ptr<TMenu>(TBtnBmp& self)>>;

// What NewBar, New and ReDefine share, with their defaults.
struct BtnBmpArgs {
    std::string cResName;  // bitmap among the program's resources (wins over the file)
    std::string cBmpFile;  // bitmap file
    Condition bWhen;
    ToolTip cToolTip;
    std::string cCaption;
    std::shared_ptr<TFont> oFont;
    bool lBorder = true;      // New and ReDefine: a raised border
    std::string cPosition;    // ReDefine: "RIGHT" puts the caption at the left
    BtnPopup oPopup;          // NewBar: the arrow part's menu
    std::optional<int> nPos;  // NewBar: 1-based position in the bar; nothing appends
};

// The width of a bar button's arrow part.
inline constexpr int kPopupWidth = 13;

class TBtnBmp : public TControl {
public:
    std::string ClassName() const override { return "TBTNBMP"; }

    bool lGroup = false;                                       // starts a new group in its bar
    bool lBorder = false;                                      // raised border
    platform::HBITMAP hBitmap1 = nullptr, hBitmap2 = nullptr;  // normal and pressed bitmaps, owned
    bool lMOver = false;
    bool lPressed = false;
    bool lLeft = false;  // caption left-aligned
    bool lRight = false;
    BtnAction bAction;
    BtnPopup oPopup;

    ~TBtnBmp() override;

    // A button appended to the bar (or inserted at args.nPos), laid out by the bar.
    static TBtnBmp* NewBar(BtnAction bActionArg, bool lGroupArg, TBar& oBar, BtnBmpArgs args = {});
    // A button in the container at a pixel rectangle (default 20 x 20).
    static TBtnBmp* New(int nTopArg, int nLeftArg, int nWidthArg, int nHeightArg, BtnAction bActionArg,
                        TWindow& oContainer, BtnBmpArgs args = {});
    // A button bound to the dialog's template item of class "TBtnBmp".
    static TBtnBmp* ReDefine(int nIdArg, BtnAction bActionArg, TWindow& oDlg, BtnBmpArgs args = {},
                             std::source_location where = std::source_location::current());

    void Default() override;
    void Initiate(HWND hDlg) override;
    Reply Click() override;
    void GoUp();
    void GoDown();
    // Replaces both bitmaps: from a file, or from the resources (a resource wins over a file).
    void SetFile(const std::string& cFile1 = {}, const std::string& cFile2 = {}, const std::string& cRes1 = {},
                 const std::string& cRes2 = {});
    void FreeBitmaps();
    void Disable() override;
    void Enable() override;
    Reply Display() override { return PaintCycle(); }
    Reply Paint() override;
    Reply EraseBkGnd(HDC) override { return 1; }
    Reply LButtonUp(int nRow, int nCol, WPARAM nKeyFlags) override;
    Reply MouseMove(int nRow, int nCol, WPARAM nKeyFlags) override;
    Reply MouseLeave(int nRow, int nCol, WPARAM nKeyFlags) override;
    Reply LostFocus(HWND hWndGetFocus) override;
    Reply Destroy() override;
    // Opens the arrow part's menu below the button.
    void ShowPopup();
    bool HasPopup() const { return !std::holds_alternative<std::monostate>(oPopup); }

private:
    void Apply(BtnAction bActionArg, BtnBmpArgs& args);
    TBar* InBar() const;
    void PaintInBar(HDC hDCArg, int nWidth, int nHeight, TBar& oBar);
    void PaintInDialog(HDC hDCArg, int nWidth, int nHeight);
    void PaintPopupArrow(HDC hDCArg, int nWidth, int nHeight);
};

// Copies the bitmap at (column, row), stretched to width x height (0: its own size), with the
// colour of its top-left pixel transparent; nothing without a bitmap.
void DRAWTRANSBMP(HDC hDC, platform::HBITMAP hBitmap, int nRow, int nCol, int nWidth = 0, int nHeight = 0);

}  // namespace ui
