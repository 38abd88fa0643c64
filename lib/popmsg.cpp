// POPMSG, the wait box it keeps, and the sounds.
#include "lib/popmsg.h"

#include <chrono>
#include <memory>

#include "lib/format.h"
#include "lib/msg_box.h"
#include "platform/gui/msgbox_message_box.h"
#include "platform/gui/sound_wave.h"
#include "platform/gui/win_constants.h"
#include "platform/gui/win_window.h"
#include "ui/window.h"

namespace lib {

namespace {

// A single function-local slot holding the one wait box; it is null whenever no wait box is shown,
// and waitBoxShown, waitBoxWindow and both POPMSG overloads all read this same slot.
std::unique_ptr<TMsgBox>& waitBox()
{
    static std::unique_ptr<TMsgBox> box;
    return box;
}

void closeWaitBox()
{
    // Taken out of the slot first: ending the box dispatches messages, which may ask for it.
    if (std::unique_ptr<TMsgBox> box = std::move(waitBox())) box->End();
}

// The platform flags of each flavour, 1 to 6.
constexpr platform::UINT kFlags[] = {0, 64, 33, 35, 36, 292, 17};

}  // namespace

std::string popText(std::string_view cMsg)
{
    std::string text;
    // O2A converts the old OEM accented letters first, then each ';' becomes CRLF, so
    // "Prima;Seconda" turns into "Prima\r\nSeconda".
    for (char c : O2A(cMsg)) {
        if (c == ';') text += "\r\n";
        else text += c;
    }
    return text;
}

int POPMSG(std::string_view cMsg, int nType, std::string_view cTitle)
{
    const std::string text = popText(cMsg);
    // An out-of-range type such as 0 or 9 falls back to the information box, so it answers 0 and
    // does not beep; kFlags[0] is never used because nFlavour is at least 1.
    const bool lKnown = nType >= kPopInfo && nType <= kPopOkCancelStop;
    const int nFlavour = lKnown ? nType : kPopInfo;
    // The wait box is closed before the modal box appears and is not reopened afterwards.
    closeWaitBox();
    // One tick gives 1 * 1000 / 18 = 55 ms.
    if (nFlavour > kPopInfo) TONE(880, 1);
    const int nButton = platform::MessageBox(platform::GetActiveWindow(), text, cTitle.empty() ? kPopTitle : cTitle,
                                             kFlags[nFlavour]);
    ui::SYSREFRESH();
    switch (nFlavour) {
    case kPopInfo: return 0;
    case kPopYesNoCancel: return nButton;
    case kPopYesNo:
    case kPopYesNoNo: return nButton == platform::IDYES;
    default: return nButton == platform::IDOK;
    }
}

void POPMSG(const std::optional<std::string>& cMsg, const WaitArgs& args)
{
    if (!cMsg && !args.lPrint && !args.lNextPage) {
        closeWaitBox();
        return;
    }
    const std::optional<std::string> text = cMsg ? std::optional(popText(*cMsg)) : std::nullopt;
    std::unique_ptr<TMsgBox>& box = waitBox();
    if (!box) {
        auto made = std::make_unique<TMsgBox>();
        // The box goes into the slot only after New returns; a first call ignores lUpdate, nPos
        // and lNextPage.
        made->New(text, args.cTitle.empty() ? "Attendere" : args.cTitle, args.nMin, args.nMax, args.lPrint);
        box = std::move(made);
        return;
    }
    // lUpdate without a message leaves the text unchanged.
    if (args.lUpdate && text) box->SetMsg(*text);
    if (args.nPos) box->SetPos(*args.nPos);
    // A page is counted only when this call neither updates the text nor moves the bar.
    if (args.lNextPage && !args.lUpdate && !args.nPos) box->NextPage();
}

std::optional<std::string> CURMSG() { return waitBoxText(); }

bool waitBoxShown() { return waitBox() != nullptr; }

// Null both when no box is shown and when the box has no dialog.
platform::HWND waitBoxWindow() { return waitBox() && waitBox()->oDlg ? waitBox()->oDlg->hWnd : nullptr; }

bool SYSWAIT(double nSeconds)
{
    // The do-while loop dispatches messages at least once, even for zero or negative seconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(nSeconds);
    do {
        ui::SYSREFRESH();
    } while (std::chrono::steady_clock::now() < end);
    return true;
}

void TONE(int nFreq, int nTicks)
{
    // Integer division truncates: 1 tick gives 55 ms and 4 ticks give 4000 / 18 = 222 ms.
    platform::Beep(platform::DWORD(nFreq), platform::DWORD(nTicks * 1000 / 18));
}

bool MSGSOUND(std::string_view cSound, unsigned nFlags) { return platform::PlaySound(cSound, nFlags); }

}  // namespace lib
