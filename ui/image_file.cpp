// Decoding and converting image files.
#include "ui/image_file.h"

#include "platform/folders.h"
#include "platform/gui/gdi.h"
#include "ui/bitmap_draw.h"
#include "ui/resource_names.h"

namespace ui {

using namespace platform;

// Decodes the file, then draws it onto a new bitmap of the same size that starts black, so
// transparent pixels come out blended over black; the decoded bitmap is deleted and the caller
// owns the copy.
HBITMAP GDIP_IMAGEFROMFILE(const std::string& cFile)
{
    HBITMAP decoded = loadBitmapFile(nativePath(cFile));
    if (!decoded) return nullptr;
    const int width = NBMPWIDTH(decoded), height = NBMPHEIGHT(decoded);
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP opaque = CreateCompatibleBitmap(memory, width, height);  // starts black
    // The copy is selected so PALBMPDRAW paints into it, and the previous object goes back before
    // DeleteDC so the copy is not left selected in a deleted DC.
    HGDIOBJ previous = SelectObject(memory, opaque);
    PALBMPDRAW(memory, 0, 0, decoded);
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(decoded);
    return opaque;
}

HBITMAP LOADIMG(const std::string& cFile) { return fileExists(cFile) ? GDIP_IMAGEFROMFILE(cFile) : nullptr; }

bool SAVEIMG(const std::string& cSource, const std::string& cTarget)
{
    if (!fileExists(cSource)) return false;
    HBITMAP image = loadBitmapFile(nativePath(cSource));
    if (!image) return false;
    // saveBitmapFile chooses the format; the decoded image is deleted whether or not the save
    // worked.
    const bool saved = saveBitmapFile(image, nativePath(cTarget));
    DeleteObject(image);
    return saved;
}

}  // namespace ui
