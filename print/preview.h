// TPreview: the pages a previewed print job recorded, shown one at a time in a maximised window of
// their own: the whole page scaled to the window, or a zoomed part that scrolls over the page. A
// button bar pages through the document, zooms, prints a chosen range on a chosen printer, saves
// the document as PDF or mails it. While the preview is open the window that printed (and its
// owners) are hidden and the call that printed waits; closing it ends the job, which deletes the
// page files, and gives that window back its place and the focus.
#pragma once

#include <memory>
#include <optional>
#include <functional>
#include <string>

#include "platform/gui/gdi_defs.h"
#include "ui/window.h"

namespace ui {
class TFont;
class TCursor;
class TControl;
class TBar;
}

namespace print {

class TPrinter;
class TMetaFile;

// The keys the preview answers, as the platform numbers them.
inline constexpr int kKeyRecheck = 0;
inline constexpr int kKeyPageUp = 33;
inline constexpr int kKeyPageDown = 34;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;

// How far a zoomed page scrolls for one key, in printer pixels.
inline constexpr int kZoomStep = 100;

class TPreview {
public:
    TPreview();
    ~TPreview();
    TPreview(const TPreview&) = delete;
    TPreview& operator=(const TPreview&) = delete;

    TPrinter* oDevice = nullptr;
    TMetaFile* oMeta = nullptr;
    int nPage = 1;
    bool lZoom = false;
    ui::TControl* oVScroll = nullptr;
    ui::TControl* oHScroll = nullptr;
    std::shared_ptr<ui::TCursor> oCursor;
    std::optional<int> nMaxWidth;

    // Builds and shows the preview of the job, and returns when the user has closed it (the job
    // has then ended).
    void New(TPrinter& oDeviceArg, bool lNoPrint);
    void Resize();
    void CheckKey(int nKey, bool lFromPage = false);
    void ChkScroll(int nKey);
    void ChkWheel(int nDelta);
    // Toggles the zoom; a point clicked on the page (control pixels) becomes the centre of the
    // zoomed part.
    void Zoom(std::optional<platform::POINT> aPoint = std::nullopt);
    // The print box: printer, range and copies; then the pages go to that printer.
    void Print();
    void HideAll();
    void ShowAll();

    // The preview's window while it is open (null otherwise).
    ui::TWindow* Window() const { return oWnd_.get(); }
    int nPages() const;
    // The page text of the bar: "Pagina: 2 di 5".
    std::string PageText() const;

private:
    void SetScrollBars();
    void ClampOrigins();
    int nBarHeight() const;
    int nMsgBarHeight() const;

    void BuildBar(bool lNoPrint);

    std::unique_ptr<ui::TWindow> oWnd_;
    ui::TBar* oBar_ = nullptr;
    std::unique_ptr<ui::TFont> oFont_;
    platform::HWND hWndPrevious_ = nullptr;
    bool lClosed_ = false;
};

// The pages of a job printed on a target printer context: for each copy, each page of the range
// in order, scaled from the job's page size to the target's printable area. An announcement
// (the wait box in the program) is told each page before it prints. Answers the pages printed.
int printPageRange(platform::HDC hTarget, const TPrinter& oJob, int nFrom, int nTo, int nCopies,
                   const std::function<void(int nPage)>& announce);

}  // namespace print
