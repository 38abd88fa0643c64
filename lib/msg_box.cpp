// The wait box: a dialog built in code with the exclamation icon, the message and, when asked,
// a progress bar or a page counter.
#include "lib/msg_box.h"

#include <algorithm>

#include "platform/gui/gdi_icon.h"
#include "platform/gui/gdi_syscolor.h"
#include "platform/gui/win_constants.h"
#include "platform/gui/win_message.h"
#include "platform/gui/win_window.h"
#include "ui/control.h"
#include "ui/cursor.h"
#include "ui/text_measure.h"

namespace lib {

namespace {

using namespace platform;

std::optional<std::string>& textSlot()
{
    static std::optional<std::string> text;
    return text;
}

// The message split at its line breaks ("\r\n", a lone "\n" too).
std::vector<std::string> linesOf(std::string_view cMsg)
{
    std::vector<std::string> lines(1);
    for (char c : cMsg) {
        if (c == '\n') lines.emplace_back();
        else if (c != '\r') lines.back() += c;
    }
    return lines;
}

constexpr int kLineLimit = 1024;
constexpr int kTextWidthEmpty = 100;
constexpr int kTextTop = 25, kTextLeft = 65;
constexpr int kIconTop = 20, kIconLeft = 16;
constexpr int kPageCaptionWidth = 190;
constexpr int kGap = 12, kMargin = 15, kBarHeight = 20;

}  // namespace

std::optional<std::string> waitBoxText() { return textSlot(); }

TMsgBox::~TMsgBox()
{
    if (oDlg) End();
}

int TMsgBox::MaxWidth(std::string_view cMsg, const std::shared_ptr<ui::TFont>& oFont)
{
    int nWidest = 0;
    for (std::string line : linesOf(cMsg)) {
        line.resize(std::min<std::size_t>(line.size(), kLineLimit));
        line.erase(line.find_last_not_of(' ') + 1);
        nWidest = std::max(nWidest, ui::GETTEXTWIDTH(nullptr, line, oFont ? oFont->hFont : nullptr));
    }
    return nWidest;
}

void TMsgBox::New(const std::optional<std::string>& cMsg, std::string_view cTitle, std::optional<int> nMin,
                  std::optional<int> nMax, bool lPrint)
{
    hWnd = GetActiveWindow();
    lPrint_ = lPrint;
    oFont_ = std::make_shared<ui::TFont>("SYSTEM_FONT", 0, -15);
    int nTextWidth = kTextWidthEmpty;
    nLines_ = 1;
    if (cMsg) {
        nLines_ = int(linesOf(*cMsg).size());
        nTextWidth = MaxWidth(*cMsg, oFont_);
    }
    textSlot() = cMsg.value_or("");
    if (lPrint) {
        // The counter sits on a second line below the message.
        ++nLines_;
        nTextWidth = std::max(nTextWidth, kPageCaptionWidth);
    }
    if (nMin) {
        ++nLines_;
        nTextWidth += 5;
    }

    oDlg = std::make_unique<ui::TDialog>();
    ui::DialogArgs a;
    a.cCaption = cTitle.empty() ? "Attendere" : std::string(cTitle);
    a.nStyle = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    a.oFont = oFont_;
    a.nWidth = nTextWidth + 110;
    a.nHeight = 200;
    // The texts and the icon paint on the window colour; the box takes it too.
    a.nClrBack = GetSysColor(COLOR_WINDOW);
    oDlg->New(a);
    oDlg->oCursor = std::make_shared<ui::TCursor>("WAIT");
    oIcon_ = ui::TControl::New(*oDlg, "STATIC", "", kIconTop, kIconLeft, kIconTop + 32, kIconLeft + 32,
                                            WS_CHILD | WS_VISIBLE | SS_ICON);
    oText_ = ui::TControl::New(*oDlg, "STATIC", Shown(textSlot().value_or("")), kTextTop, kTextLeft, kTextTop + 20,
                               kTextLeft + nTextWidth + 20, WS_CHILD | WS_VISIBLE | SS_LEFT);
    if (nMin) oPrg = ui::TControl::New(*oDlg, "msctls_progress32", "", 0, 0, 20, 100, WS_CHILD | WS_VISIBLE);
    ui::DialogActivateArgs act;
    act.lModal = false;
    // Escape or Alt+F4 held down must not close a box the program is still showing.
    act.bValid = [](ui::TWindow&) { return GetKeyState(VK_ESCAPE) >= 0 && GetKeyState(VK_F4) >= 0; };
    oDlg->Activate(act);
    oText_->SetFont(oFont_);
    SendMessage(oIcon_->hWnd, STM_SETICON, WPARAM(LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_EXCLAMATION))), 0);
    if (oPrg) SendMessage(oPrg->hWnd, PBM_SETRANGE32, WPARAM(*nMin), LPARAM(nMax.value_or(100)));
    Place(nTextWidth);
    // Waits that do not dispatch messages still show the box drawn once.
    UpdateWindow(oDlg->hWnd);
    if (hWnd) EnableWindow(hWnd, false);
}

// Sizes the box to a text width and its line count: the icon at the left, the text beside it,
// the progress bar under the text across the box; then centres the box. Sizes are of the client
// area, the frame added to them.
void TMsgBox::Place(int nTextWidth)
{
    const int nLineHeight = ui::NWNDCHRHEIGHT(oDlg->hWnd, oFont_->hFont);
    const int nTextHeight = (nLines_ - (oPrg ? 1 : 0)) * nLineHeight;
    const int nBarTop = kTextTop + nTextHeight + kGap;
    const int nClientWidth = nTextWidth + 110;
    const int nClientHeight =
        std::max(oPrg ? nBarTop + kBarHeight + kMargin : kTextTop + nTextHeight + kMargin, kIconTop + 32 + kMargin);
    RECT rWindow, rClient;
    GetWindowRect(oDlg->hWnd, &rWindow);
    GetClientRect(oDlg->hWnd, &rClient);
    oDlg->SetSize(nClientWidth + (rWindow.right - rWindow.left) - (rClient.right - rClient.left),
                  nClientHeight + (rWindow.bottom - rWindow.top) - (rClient.bottom - rClient.top));
    oIcon_->Move(kIconTop, kIconLeft, 32, 32);
    oText_->Move(kTextTop, kTextLeft, nTextWidth + 20, nTextHeight);
    if (oPrg) oPrg->Move(nBarTop, kMargin, nClientWidth - 2 * kMargin, kBarHeight);
    oDlg->Center();
}

void TMsgBox::End()
{
    if (!oDlg) return;
    if (hWnd) EnableWindow(hWnd, true);
    ui::SYSREFRESH();
    oDlg->bValid = nullptr;
    oDlg->End();
    oDlg.reset();
    oPrg = nullptr;
    oText_ = nullptr;
    oIcon_ = nullptr;
    textSlot().reset();
}

void TMsgBox::SetMsg(std::string_view cMsg, bool lForce)
{
    if (!oDlg) return;
    const std::string cOld = textSlot().value_or("");
    oText_->SetText(Shown(cMsg));
    if (!lPrint_ && (lForce || MaxWidth(cMsg, nullptr) != MaxWidth(cOld, nullptr))) {
        // A text with more lines than the box was built for makes it taller too.
        nLines_ = std::max(nLines_, int(linesOf(cMsg).size()) + (oPrg ? 1 : 0));
        Place(MaxWidth(cMsg, oFont_));
        oDlg->Refresh();
    }
    textSlot() = std::string(cMsg);
}

std::string TMsgBox::Shown(std::string_view cMsg) const
{
    std::string cShown(cMsg);
    if (lPrint_) cShown += "\r\nSto stampando la pagina n.: " + (nPag ? std::to_string(nPag) : std::string());
    return cShown;
}

void TMsgBox::SetPos(int nPos)
{
    if (oPrg) SendMessage(oPrg->hWnd, PBM_SETPOS, WPARAM(nPos), 0);
}

void TMsgBox::NextPage()
{
    ++nPag;
    SetMsg(textSlot().value_or(""));
}

}  // namespace lib
