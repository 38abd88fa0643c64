// TSay: a static text showing a value, formatted through an optional picture. The value comes
// from a callable read again on each Refresh, so a text follows the variable it shows; its
// colour may be a callable too.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <variant>

#include "ui/control.h"

namespace ui {

class TSay;

// What produces the value shown; it receives the text object.
using SayValue = std::function<xbase::Value(TSay& self)>;
// What produces the text colour.
using SayColor = std::function<COLORREF()>;

// What New and ReDefine share, with their defaults.
struct SayArgs {
    std::string cPicture;
    // A number, or a callable evaluated on each Refresh; not given: the container's.
    std::variant<std::monostate, COLORREF, SayColor> nClrText;
    std::optional<COLORREF> nClrBack;
    std::shared_ptr<TFont> oFont;
    bool lTransparent = false;
    // The text grows to fit a longer text (left-aligned texts only).
    bool lAdjust = false;
    std::any Cargo;
    // Made in code only: alignment, border, frame styles, sunken edge, size (0: from the text and
    // the font).
    bool lCenter = false, lRight = false, lBorder = false;
    bool lBlackRect = false, lGrayRect = false, lWhiteRect = false, lSunken = false;
    int nWidth = 0, nHeight = 0;
};

class TSay : public TControl {
public:
    std::string ClassName() const override { return "TSAY"; }

    std::string cPicture;
    SayValue bGet;
    SayColor bClrText;
    // The text receives mouse clicks.
    bool lWantClick = false;
    bool lAdjust = false;

    static TSay* ReDefine(int nIdArg, SayValue bGetArg, TWindow& oDlg, SayArgs args = {},
                          std::source_location where = std::source_location::current());
    static TSay* New(int nTopArg, int nLeftArg, SayValue bGetArg, TWindow& oContainer, SayArgs args = {});

    void Initiate(HWND hDlg) override;
    void Default() override;
    Reply HandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam) override;
    Reply EraseBkGnd(HDC) override { return 1; }
    // The colour and the value read again and shown.
    void Refresh();
    // Shows a value through the picture.
    void SetText(const xbase::Value& value);
    // The value formatted as the text shows it.
    std::string Format(const xbase::Value& value) const;

private:
    void Apply(SayValue bGetArg, SayArgs& args);
};

}  // namespace ui
