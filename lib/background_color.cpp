// The marker file decides the background colour.
#include "lib/background_color.h"

#include "lib/sign_in.h"
#include "platform/gui/gdi_syscolor.h"

namespace lib {

platform::COLORREF GETSYSBGCOLOR(int nIndex)
{
    constexpr platform::COLORREF kWhite = 0xFFFFFF;
    return markerFile().empty() ? platform::GetSysColor(nIndex) : kWhite;
}

}  // namespace lib
