// TImage: picture controls.
#include "ui/image.h"

#include "platform/gui/gdi.h"
#include "ui/bitmap_draw.h"
#include "ui/image_file.h"

namespace ui {

using namespace platform;

// Sets up a new picture, registers it, loads its bitmap, then hands ownership to the dialog
// through Join and returns the control.
TImage* TImage::ReDefine(int nIdArg, TWindow& oDlg, const std::string& cResName, const std::string& cImgFileArg,
                         MouseAction bLClick, MouseAction bRClick, bool lAdjustArg,
                         std::shared_ptr<TCursor> oCursorArg, Condition bWhenArg, std::source_location where)
{
    auto o = std::make_unique<TImage>();
    o->nId = nIdArg;
    o->oWnd = &oDlg;
    o->oDefinedAt = where;
    o->bLClicked = std::move(bLClick);
    o->bRClicked = std::move(bRClick);
    o->lAdjust = lAdjustArg;
    o->oCursor = std::move(oCursorArg);
    o->bWhen = std::move(bWhenArg);
    o->Register();  // a template item may be of this class
    // A file takes precedence over the resource; if loading fails, hImg stays null and only the
    // background is painted.
    if (!cImgFileArg.empty())
        o->LoadImage(cImgFileArg);
    else if (!cResName.empty())
        o->Define(cResName);
    return static_cast<TImage*>(Join(std::move(o), oDlg));
}

TImage::~TImage()
{
    if (hImg) DeleteObject(hImg);
}

// Takes ownership of hNew and deletes the bitmap it replaces. The window is invalidated without
// erasing, since Paint paints the background itself.
void TImage::Show(HBITMAP hNew)
{
    if (hImg) DeleteObject(hImg);
    hImg = hNew;
    if (hWnd) InvalidateRect(hWnd, nullptr, false);
}

bool TImage::Define(const std::string& cResName)
{
    HBITMAP loaded = LoadBitmapA(nullptr, cResName.c_str());
    // On failure the current bitmap and cImgFile are left as they were.
    if (!loaded) return false;
    // Cleared so cImgFile names a file only while the picture came from one.
    cImgFile.clear();
    Show(loaded);
    return true;
}

bool TImage::LoadImage(const std::string& cFile)
{
    HBITMAP loaded = LOADIMG(cFile);
    if (!loaded) return false;
    cImgFile = cFile;
    Show(loaded);
    return true;
}

// False when there is no picture.
bool TImage::SaveImage(const std::string& cTarget) const { return hImg && saveBitmapFile(hImg, cTarget); }

Reply TImage::Display()
{
    BeginPaint();
    Paint();
    return EndPaint();
}

Reply TImage::Paint()
{
    const DispInfo aInfo = DispBegin();
    PaintBack(hDC);
    if (hImg) {
        RECT client;
        GetClientRect(hWnd, &client);
        // With lAdjust the client width and height are passed as the target size; otherwise 0 and
        // 0.
        PALBMPDRAW(hDC, 0, 0, hImg, lAdjust ? client.right : 0, lAdjust ? client.bottom : 0);
    }
    DispEnd(aInfo);
    return 0;
}

Reply TImage::Destroy()
{
    if (hImg) DeleteObject(hImg);
    // Nulled so the destructor does not delete the bitmap a second time.
    hImg = nullptr;
    return TControl::Destroy();
}

}  // namespace ui
