// TIcon: loading, showing and releasing icons.
#include "ui/icon.h"

#include "platform/gui/gdi.h"

namespace ui {

using namespace platform;

namespace {

// Side of the control made by New; bottom and right are inclusive, so a top of 10 gives a bottom
// of 41.
constexpr int kIconSize = 32;

}  // namespace

// A file name is tried before the resource name. With neither, hIcon stays null and Paint draws
// only the background.
TIcon::TIcon(std::string resName, std::string icoFile) : cIcoFile(std::move(icoFile)), cResName(std::move(resName))
{
    if (!cIcoFile.empty())
        hIcon = ExtractIconA(nullptr, cIcoFile.c_str(), 0);
    else if (!cResName.empty())
        hIcon = LoadIconA(nullptr, cResName.c_str());
}

TIcon::~TIcon() { DestroyIcon(); }

TIcon* TIcon::New(int nTopArg, int nLeftArg, const std::string& cResNameArg, const std::string& cIcoFileArg,
                  bool lBorder, MouseAction bClick, TWindow& oContainer, Condition bWhenArg,
                  std::optional<COLORREF> nClrFore, std::optional<COLORREF> nClrBack)
{
    // TIcon is set up through the raw pointer while ownership moves to Place. The pointer returned
    // stays valid for as long as the container keeps the control.
    auto owned = std::make_unique<TIcon>(cResNameArg, cIcoFileArg);
    TIcon* o = owned.get();
    o->nTop = nTopArg;
    o->nLeft = nLeftArg;
    o->nBottom = nTopArg + kIconSize - 1;
    o->nRight = nLeftArg + kIconSize - 1;
    o->nStyle = WS_CHILD | WS_VISIBLE | (lBorder ? WS_BORDER : 0);
    o->nId = GetNewId();
    o->oWnd = &oContainer;
    o->bLClicked = std::move(bClick);
    o->bWhen = std::move(bWhenArg);
    o->nClrText = nClrFore;
    o->nClrPane = nClrBack;
    o->Register();
    Place(std::move(owned), oContainer);
    return o;
}

Reply TIcon::Display()
{
    BeginPaint();
    Paint();
    return EndPaint();
}

Reply TIcon::Paint()
{
    const DispInfo aInfo = DispBegin();
    if (oBrush) PaintBack(hDC);
    if (hIcon) DrawIcon(hDC, 0, 0, hIcon);
    DispEnd(aInfo);
    return 0;
}

Reply TIcon::Destroy()
{
    DestroyIcon();
    return TControl::Destroy();
}

bool TIcon::End()
{
    DestroyIcon();
    // With no window there is no control to end, so the answer is true.
    return hWnd ? TControl::End() : true;
}

void TIcon::DestroyIcon()
{
    if (hIcon) platform::DestroyIcon(hIcon);
    // Cleared after release, so a later End, Destroy or destructor call does not release the icon
    // again.
    hIcon = nullptr;
}

}  // namespace ui
