// Picture controls bound to a dialog's template item: a picture stretched to the control, other
// pictures loaded and refused, and the picture saved to a file.
#include "ui/image.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include "platform/gui/gdi.h"
#include "platform/gui/gdi_resources.h"
#include "ui/dialog.h"
#include "ui/ui_test_support.h"

namespace ui {
namespace {

using namespace platform;

// A 2 x 2 PNG of one colour, as resource bytes or a file.
QByteArray pictureBytes(QRgb colour)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

TEST(Image, APictureBoundToATemplateItemFillsItWhenAdjustedAndSavesItself)
{
    testing::application();
    // Registers a 2 x 2 red PNG as a bitmap resource named LOGOTEST, which ReDefine loads by name.
    addImageResource(ResourceKind::Bitmap, "LOGOTEST", pictureBytes(qRgb(200, 30, 40)).toStdString());
    QTemporaryDir dir;
    const std::string blueFile = (dir.path() + "/blu.png").toStdString();
    ASSERT_TRUE(QImage::fromData(pictureBytes(qRgb(0, 0, 230))).save(QString::fromStdString(blueFile)));

    TDialog form;
    DialogArgs args;
    args.cResName = "IMAGEDEMO";
    form.New(args);
    // Bound before Activate: the picture is loaded at once, but no window handle exists until the
    // dialog creates its controls.
    TImage* logo = TImage::ReDefine(201, form, "LOGOTEST", {}, {}, {}, true);
    ASSERT_NE(logo->hImg, nullptr) << "the picture is loaded before the dialog binds it";
    EXPECT_EQ(logo->hWnd, nullptr);

    COLORREF corner = 0, afterLoad = 0;
    bool refusedMissing = false, refusedResource = false, saved = false;
    DialogActivateArgs act;
    // The checks need the live control, so they are queued through testing::later and end with
    // form.End(IDOK), which lets Activate return to the expectations below.
    act.bInit = [&](TWindow&) -> std::optional<bool> {
        testing::later([&] {
            RECT client;
            GetClientRect(logo->hWnd, &client);
            HDC dc = GetDC(logo->hWnd);
            // The bottom-right client pixel only shows red if the 2 x 2 picture is stretched over
            // the whole control; settle waits until painting shows it.
            testing::settle([&] { return GetPixel(dc, client.right - 1, client.bottom - 1) == RGB(200, 30, 40); });
            corner = GetPixel(dc, client.right - 1, client.bottom - 1);

            // A missing file and an unknown resource must both be refused before the real file is
            // loaded.
            refusedMissing = !logo->LoadImage(dir.path().toStdString() + "/nessuno.png");
            refusedResource = !logo->Define("NESSUNA");
            EXPECT_TRUE(logo->LoadImage(blueFile));
            EXPECT_EQ(logo->cImgFile, blueFile);
            UpdateWindow(logo->hWnd);
            // After the blue file is loaded, pixel (1, 1) should turn blue once the control
            // repaints.
            testing::settle([&] { return GetPixel(dc, 1, 1) == RGB(0, 0, 230); });
            afterLoad = GetPixel(dc, 1, 1);
            ReleaseDC(logo->hWnd, dc);
            // Saves the shown picture as BMP; Qt reads it back after Activate returns.
            saved = logo->SaveImage((dir.path() + "/copia.bmp").toStdString());
            form.End(IDOK);
        });
        return std::nullopt;
    };
    form.Activate(act);

    EXPECT_EQ(corner, RGB(200, 30, 40)) << "stretched to the control's size";
    EXPECT_TRUE(refusedMissing);
    EXPECT_TRUE(refusedResource);
    EXPECT_EQ(afterLoad, RGB(0, 0, 230));
    ASSERT_TRUE(saved);
    QImage back(dir.path() + "/copia.bmp");
    // The saved copy holds the blue picture, not the first red one.
    EXPECT_EQ(back.pixel(0, 0), qRgb(0, 0, 230));
}

}  // namespace
}  // namespace ui
