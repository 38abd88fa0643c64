// TImage: a picture control showing a bitmap of the program's resources or an image file, drawn
// at its own size or stretched to the control's (lAdjust). The control owns its bitmap.
#pragma once

#include <memory>
#include <source_location>
#include <string>

#include "platform/gui/gdi_defs.h"
#include "ui/control.h"

namespace ui {

class TImage : public TControl {
public:
    std::string ClassName() const override { return "TIMAGE"; }

    // A picture bound to the item nId of the dialog's template, showing the bitmap resource or,
    // when a file is given, that image file.
    static TImage* ReDefine(int nIdArg, TWindow& oDlg, const std::string& cResName = {},
                            const std::string& cImgFile = {}, MouseAction bLClick = {}, MouseAction bRClick = {},
                            bool lAdjustArg = false, std::shared_ptr<TCursor> oCursorArg = {}, Condition bWhenArg = {},
                            std::source_location where = std::source_location::current());
    ~TImage() override;

    // Shows a bitmap of the program's resources instead; false when there is none of that name
    // (the picture stays as it was).
    bool Define(const std::string& cResName);
    // Shows an image file instead; false when it does not exist or does not decode.
    bool LoadImage(const std::string& cFile);
    // Writes the picture shown to a file in the format its extension names (BMP, JPG, TIF, PNG).
    bool SaveImage(const std::string& cTarget) const;

    Reply Display() override;
    Reply Paint() override;
    Reply EraseBkGnd(HDC) override { return 1; }
    Reply Destroy() override;

    std::string cImgFile;
    platform::HBITMAP hImg = nullptr;
    bool lAdjust = false;

private:
    void Show(platform::HBITMAP hNew);
};

}  // namespace ui
