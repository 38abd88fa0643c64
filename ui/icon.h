// TIcon: an icon, loaded from an .ico file or from the program's resources and destroyed by End
// (and when the object goes). Made with its constructor it only holds the icon (a window's title
// icon); made with New it is also a 32 x 32 control that shows the icon and can be clicked.
#pragma once

#include <optional>
#include <string>

#include "platform/gui/gdi_defs.h"
#include "ui/control.h"

namespace ui {

class TIcon : public TControl {
public:
    // A file name, when given, loads the first icon of that file; otherwise the resource name is
    // looked up among the program's icons.
    explicit TIcon(std::string cResName = {}, std::string cIcoFile = {});
    ~TIcon() override;

    // An icon control at (top, left) of the container, framed when lBorder, calling bClick (row,
    // column, key flags, the icon) when clicked.
    static TIcon* New(int nTopArg, int nLeftArg, const std::string& cResName, const std::string& cIcoFile,
                      bool lBorder, MouseAction bClick, TWindow& oContainer, Condition bWhenArg = {},
                      std::optional<COLORREF> nClrFore = std::nullopt,
                      std::optional<COLORREF> nClrBack = std::nullopt);

    std::string ClassName() const override { return "TICON"; }
    Reply Display() override;
    // Draws the icon at 0, 0 over the control's background.
    Reply Paint() override;
    Reply Destroy() override;
    // Destroys the icon; a control ends as every control does.
    bool End() override;

    std::string cIcoFile;
    std::string cResName;
    platform::HICON hIcon = nullptr;

private:
    void DestroyIcon();
};

}  // namespace ui
