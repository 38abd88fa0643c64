// What the tests of bitmap buttons, bars and the message bar share: a small picture registered
// among the resources, and a shown window with a bar of buttons as the main window has one.
#pragma once

#include <QBuffer>
#include <QImage>
#include <memory>
#include <vector>

#include "platform/gui/gdi_resources.h"
#include "ui/bar.h"
#include "ui/btnbmp.h"
#include "ui/ui_test_support.h"

namespace ui::testing {

// The test picture: 16 x 16, a magenta surround (its top-left colour, so transparent) around a
// dark blue square from 4 to 11 in both directions.
inline constexpr const char* kPicture = "BARPROVA";
inline constexpr platform::COLORREF kPictureInk = platform::RGB(0, 0, 128);
inline constexpr int kPictureSize = 16;

// Registers the test picture under a name, with its square in another ink when asked.
inline void registerPicture(const char* cName = kPicture, platform::COLORREF nInk = kPictureInk)
{
    QImage image(kPictureSize, kPictureSize, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 255));
    const QRgb ink = qRgb(platform::GetRValue(nInk), platform::GetGValue(nInk), platform::GetBValue(nInk));
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) image.setPixel(x, y, ink);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    platform::addImageResource(platform::ResourceKind::Bitmap, cName, bytes);
}

// A window with a bar of 65 x 55 buttons at its top, as the main window makes it.
struct BarWindow {
    TWindow oWnd;
    TBar* oBar = nullptr;

    explicit BarWindow(int nWidth = 500, int nHeight = 300, bool lMsgBar = false)
    {
        application();
        registerPicture();
        WindowArgs a;
        a.nTop = 20;
        a.nLeft = 20;
        a.nBottom = 20 + nHeight - 1;
        a.nRight = 20 + nWidth - 1;
        a.cTitle = "Barra";
        a.lNoMsgBar = !lMsgBar;
        oWnd.New(a);
        oBar = TBar::New(oWnd, 65, 55, "TOP", nullptr, true, 55);
    }
    // A button with the test picture and a caption that is also its tooltip.
    TBtnBmp* add(const std::string& cCaption, bool lGroup = false, BtnAction bAction = {}, BtnBmpArgs args = {})
    {
        args.cResName = kPicture;
        args.cCaption = cCaption;
        args.cToolTip = cCaption;
        return TBtnBmp::NewBar(std::move(bAction), lGroup, *oBar, std::move(args));
    }
    void show()
    {
        platform::ShowWindow(oWnd.hWnd, platform::SW_SHOW);
        EXPECT_TRUE(waitActive(oWnd.hWnd));
    }
};

}  // namespace ui::testing
