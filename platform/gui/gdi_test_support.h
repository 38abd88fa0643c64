// What the drawing tests share: the tests' Qt application (offscreen), a memory context
// over a fresh bitmap, the area of an image that differs from its background, and running the
// command-line tools that read PDF files back.
#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <cstdio>
#include <string>

#include "platform/gui/gdi.h"
#include "platform/gui/widget_access.h"
#include "platform/gui/gui_test_support.h"

namespace platform::testing {

inline void ensureApplication()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application();
}

// A memory context with a bitmap of the given size filled with `background`.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;

    Canvas(int width, int height, COLORREF background = RGB(255, 255, 255))
    {
        ensureApplication();
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        previous = SelectObject(dc, bitmap);
        HBRUSH fill = CreateSolidBrush(background);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, fill);
        DeleteObject(fill);
    }
    ~Canvas()
    {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    QImage image() const { return bitmapImage(bitmap); }
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
};

// The smallest rectangle holding every pixel that is not `background` (empty when none is).
inline QRect inkBounds(const QImage& image, QRgb background, const QRect& within = QRect())
{
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    int left = area.right() + 1, top = area.bottom() + 1, right = area.left() - 1, bottom = area.top() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < left ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Runs a shell command and answers what it printed.
inline std::string run(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// A folder under the build directory for files tests leave to be looked at.
inline std::string artefactDir()
{
    const std::string dir = std::string(PALOMBRA_BUILD_DIR) + "/artefacts/gdi";
    QDir().mkpath(QString::fromStdString(dir));
    return dir;
}

}  // namespace platform::testing
