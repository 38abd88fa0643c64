// TMetaFile: the control of the print preview that shows one recorded page, whole or a part of
// it, scaled to the control. The page is drawn off screen and copied in one piece, so paging and
// scrolling never flicker.
#pragma once

#include <string>

#include "platform/gui/gdi_defs.h"
#include "ui/control.h"

namespace print {

class TMetaFile : public ui::TControl {
public:
    std::string ClassName() const override { return "TMETAFILE"; }

    int nPixelWidth = 0, nPixelHeight = 0;  // the control's size in screen pixels
    int nWidth = 0, nHeight = 0;            // the part of the page shown, in printer pixels
    int nXOrig = 0, nYOrig = 0;             // its top-left corner on the page
    platform::HENHMETAFILE hMeta = nullptr;
    // How many times the page has been drawn: the preview redraws only after a change.
    int nDrawn = 0;

    // The page goes with the control, also when its window is destroyed without End.
    ~TMetaFile() override;

    // A visible child of the container showing the whole page of cFile (nPageWidth x nPageHeight
    // printer pixels), black on white, taking the Tab key.
    static TMetaFile* New(int nTopArg, int nLeftArg, int nWidthArg, int nHeightArg, const std::string& cFile,
                          ui::TWindow& oContainer, int nPageWidth, int nPageHeight);
    void SetFile(const std::string& cFile);
    ui::Reply Paint() override;
    ui::Reply Display() override;
    ui::Reply GetDlgCode(ui::WPARAM nKey) override;
    ui::Reply EraseBkGnd(ui::HDC) override { return 1; }
    ui::Reply ReSize(int nSizeType, int nWidthArg, int nHeightArg) override;
    bool End() override;
};

// Draws the part (nX, nY, nWidth x nHeight) of the page over the whole client area of the window,
// on a bitmap first filled with the brush.
void DRAWENHMETAFILE(platform::HDC hDC, platform::HWND hWnd, platform::HBRUSH hBrush, int nX, int nY, int nWidth,
                     int nHeight, int nViewWidth, int nViewHeight, platform::HENHMETAFILE hMeta);

}  // namespace print
