// The preview's page control (see metafile_view.h).
#include "print/metafile_view.h"

#include "platform/gui/gdi_bitmap.h"
#include "platform/gui/gdi_blit.h"
#include "platform/gui/gdi_dc.h"
#include "platform/gui/gdi_draw.h"
#include "platform/gui/gdi_objects.h"
#include "platform/gui/metafile_pages.h"
#include "platform/gui/win_constants.h"
#include "platform/gui/win_paint.h"
#include "platform/gui/win_window.h"
#include "ui/control_place.h"

namespace print {

using namespace platform;

// The raw pointer is taken before the unique_ptr moves into PlaceControl, since owned is empty
// after the move. The rectangle given to PlaceControl is inclusive, hence the -1 on bottom and
// right. Width and height are the page's size in printer pixels, so the whole page is shown until
// the preview sets a part.
TMetaFile* TMetaFile::New(int nTopArg, int nLeftArg, int nWidthArg, int nHeightArg, const std::string& cFile,
                          ui::TWindow& oContainer, int nPageWidth, int nPageHeight)
{
    auto owned = std::make_unique<TMetaFile>();
    TMetaFile* o = owned.get();
    o->cWinClass = o->ClassName();
    o->hMeta = GetEnhMetaFileA(cFile.c_str());
    o->nWidth = nPageWidth;
    o->nHeight = nPageHeight;
    o->nClrText = RGB(0, 0, 0);
    o->nClrPane = RGB(255, 255, 255);
    o->Register(CS_VREDRAW | CS_HREDRAW);
    ui::PlaceControl(std::move(owned), oContainer, &TMetaFile::Join, nTopArg, nLeftArg, nTopArg + nHeightArg - 1,
                     nLeftArg + nWidthArg - 1, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    o->nPixelWidth = nWidthArg;
    o->nPixelHeight = nHeightArg;
    return o;
}

TMetaFile::~TMetaFile()
{
    if (hMeta) DeleteEnhMetaFile(hMeta);
}

// The old handle is deleted before the next is loaded, so paging does not keep earlier pages open.
// A file that fails to load leaves hMeta null, and painting then shows only the white fill.
void TMetaFile::SetFile(const std::string& cFile)
{
    if (hMeta) DeleteEnhMetaFile(hMeta);
    hMeta = GetEnhMetaFileA(cFile.c_str());
}

ui::Reply TMetaFile::ReSize(int nSizeType, int nWidthArg, int nHeightArg)
{
    nPixelWidth = nWidthArg;
    nPixelHeight = nHeightArg;
    return TControl::ReSize(nSizeType, nWidthArg, nHeightArg);
}

ui::Reply TMetaFile::Paint()
{
    HBRUSH hWhite = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // Counted on every paint, so a caller can tell whether a redraw happened.
    ++nDrawn;
    DRAWENHMETAFILE(hDC, hWnd, hWhite, nXOrig, nYOrig, nWidth, nHeight, nPixelWidth, nPixelHeight, hMeta);
    return 0;
}

ui::Reply TMetaFile::Display()
{
    BeginPaint();
    Paint();
    EndPaint();
    return 0;
}

ui::Reply TMetaFile::GetDlgCode(ui::WPARAM) { return DLGC_WANTALLKEYS; }

// hMeta is nulled after deleting it so the destructor does not delete the same handle a second
// time.
bool TMetaFile::End()
{
    if (hMeta) DeleteEnhMetaFile(hMeta);
    hMeta = nullptr;
    return TControl::End();
}

void DRAWENHMETAFILE(HDC hDC, HWND hWnd, HBRUSH hBrush, int nX, int nY, int nWidth, int nHeight, int nViewWidth,
                     int nViewHeight, HENHMETAFILE hMeta)
{
    RECT client{};
    GetClientRect(hWnd, &client);
    const int w = client.right - client.left, h = client.bottom - client.top;
    // A zero-sized client area would mean a zero-sized bitmap, so nothing is drawn.
    if (w <= 0 || h <= 0) return;
    HDC hMem = CreateCompatibleDC(hDC);
    HBITMAP hBmp = CreateCompatibleBitmap(hDC, w, h);
    HGDIOBJ hOld = SelectObject(hMem, hBmp);
    FillRect(hMem, &client, hBrush);
    // The anisotropic mapping stretches the page part (nX, nY, nWidth x nHeight printer pixels)
    // onto nViewWidth x nViewHeight screen pixels. For example, a page 4960 pixels wide shown 620
    // pixels wide is drawn at one eighth. The metafile is played into its own recorded bounds, so
    // its coordinates are used as they stand under this mapping.
    if (hMeta && nWidth > 0 && nHeight > 0) {
        ENHMETAHEADER header{};
        GetEnhMetaFileHeader(hMeta, sizeof header, &header);
        SetMapMode(hMem, MM_ANISOTROPIC);
        SetWindowOrgEx(hMem, nX, nY, nullptr);
        SetWindowExtEx(hMem, nWidth, nHeight, nullptr);
        SetViewportExtEx(hMem, nViewWidth, nViewHeight, nullptr);
        PlayEnhMetaFile(hMem, hMeta, &header.rclBounds);
        // The mapping is reset before BitBlt, which copies in device pixels.
        SetMapMode(hMem, MM_TEXT);
        SetWindowOrgEx(hMem, 0, 0, nullptr);
    }
    // The whole picture reaches the window in one copy, which is what keeps paging flicker-free.
    // The old bitmap is selected back before the new one is deleted, because a bitmap still
    // selected into a DC cannot be deleted.
    BitBlt(hDC, 0, 0, w, h, hMem, 0, 0, SRCCOPY);
    SelectObject(hMem, hOld);
    DeleteObject(hBmp);
    DeleteDC(hMem);
}

}  // namespace print
