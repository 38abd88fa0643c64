// TIcon: loading and releasing icons.
#include "ui/icon.h"

#include "platform/gui/gdi.h"

namespace ui {

using namespace platform;

TIcon::TIcon(std::string resName, std::string icoFile) : cIcoFile(std::move(icoFile)), cResName(std::move(resName))
{
    if (!cIcoFile.empty())
        hIcon = ExtractIconA(nullptr, cIcoFile.c_str(), 0);
    else if (!cResName.empty())
        hIcon = LoadIconA(nullptr, cResName.c_str());
}

TIcon::~TIcon() { End(); }

void TIcon::End()
{
    if (hIcon) DestroyIcon(hIcon);
    hIcon = nullptr;
}

}  // namespace ui
