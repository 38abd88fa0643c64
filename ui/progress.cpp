// TProgress: making and binding the bar, and sending it its range and position.
#include "ui/progress.h"

#include <algorithm>

#include "platform/gui/win_message.h"
#include "ui/control_place.h"

namespace ui {

using namespace platform;

namespace {

// PBM_SETRANGE carries both ends as two 16-bit words of one LPARAM, so SetRange clamps each end to
// 0..kMaxEnd before packing them.
constexpr int kMaxEnd = 0xFFFF;

}  // namespace

// The rectangle passed on uses inclusive edges: with the defaults (0, 0, 200, 24) the bottom is 23
// and the right is 199. It answers nullptr when no container is given and there is no default
// window.
TProgress* TProgress::New(int nTopArg, int nLeftArg, int nWidthArg, int nHeightArg, TWindow* oContainer) {
    if (!oContainer) oContainer = GETWNDDEFAULT();
    if (!oContainer) return nullptr;
    auto owned = std::make_unique<TProgress>();
    owned->cWinClass = "msctls_progress32";
    return PlaceControl(std::move(owned), *oContainer, &TProgress::Join, nTopArg, nLeftArg, nTopArg + nHeightArg - 1,
                        nLeftArg + nWidthArg - 1, WS_CHILD | WS_VISIBLE);
}

// Only the stored range and position are set here; nothing reaches the bar until Initiate runs
// Default.
TProgress* TProgress::Redefine(int nIdArg, TWindow& oDlg, int nPosArg, int nMinArg, int nMaxArg,
                               std::source_location where) {
    auto o = std::make_unique<TProgress>();
    o->nId = nIdArg;
    o->oWnd = &oDlg;
    o->oDefinedAt = where;
    o->nPos = nPosArg;
    o->nMin = nMinArg;
    o->nMax = nMaxArg;
    return static_cast<TProgress*>(Join(std::move(o), oDlg));
}

void TProgress::Initiate(HWND hDlg) {
    TControl::Initiate(hDlg);
    Default();
}

void TProgress::Default() {
    // The range goes first, so the position that follows is read against the range just set.
    SetRange(nMin, nMax);
    SetPos(nPos);
}

void TProgress::SetRange(int nMinArg, int nMaxArg) {
    nMin = std::clamp(nMinArg, 0, kMaxEnd);
    // The clamped ends are what is stored. SetRange(10, 100000) keeps 10..65535 and SetRange(-5,
    // 20) keeps 0..20.
    nMax = std::clamp(nMaxArg, 0, kMaxEnd);
    SendMsg(PBM_SETRANGE, 0, MAKELPARAM(WORD(nMin), WORD(nMax)));
}

void TProgress::SetPos(int nPosArg) {
    // The position is stored as given, without clamping, even when the bar shows it limited to its
    // range.
    nPos = nPosArg;
    SendMsg(PBM_SETPOS, WPARAM(nPos), 0);
}

}  // namespace ui
